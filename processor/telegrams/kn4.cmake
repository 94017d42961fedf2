# The KN-4 telegram: group coding and the creator of parts A to D.
add_library(aero_telegrams_kn4 STATIC src/kn4_groups.cpp src/kn4_telegramm_creator.cpp)
target_include_directories(aero_telegrams_kn4 PUBLIC include)
target_link_libraries(aero_telegrams_kn4 PUBLIC aero_telegrams_base PRIVATE aero_warnings)

aero_add_test(NAME telegrams_kn4_tests
  SOURCES tests/kn4_groups_test.cpp tests/kn4_telegramm_test.cpp
  LIBS aero_telegrams_kn4 aero_test_support
  LABELS unit)
