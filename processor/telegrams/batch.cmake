# The table of telegram kinds and the batch mode of ZufProcessor (no Qt).
add_library(aero_telegrams_batch STATIC src/telegram_kinds.cpp src/batch.cpp)
target_include_directories(aero_telegrams_batch PUBLIC include)
target_link_libraries(aero_telegrams_batch PUBLIC aero_telegrams_kn4 aero_telegrams_wrap aero_platform
                      PRIVATE aero_warnings)

aero_add_test(NAME telegrams_batch_tests
  SOURCES tests/batch_test.cpp
  LIBS aero_telegrams_batch aero_test_support
  LABELS integration)
if(TARGET telegrams_batch_tests AND TARGET flight-sim)
  add_dependencies(telegrams_batch_tests flight-sim)
endif()
