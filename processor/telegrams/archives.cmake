# The archives of accepted telegrams and of significant points, next to the
# flight's record files.
add_library(aero_telegrams_archives STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/archive_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/simple_telegramm_archiver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/kn4_telegramm_archiver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/spoints_archiver.cpp
)
target_include_directories(aero_telegrams_archives PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_telegrams_archives PUBLIC aero_telegrams_base aero_telegrams_kn4 aero_platform PRIVATE aero_warnings)

aero_add_test(NAME processor_archive_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/archivers_test.cpp
  LIBS aero_telegrams_archives aero_test_support
  LABELS unit)

# The plain creators and every kind's archives in the table of telegram kinds
# that the batch mode and the window's dispatcher share.
add_library(aero_telegrams_plain_kinds STATIC ${CMAKE_CURRENT_LIST_DIR}/src/plain_telegram_kinds.cpp)
target_include_directories(aero_telegrams_plain_kinds PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_telegrams_plain_kinds
  PUBLIC aero_telegrams_batch aero_telegrams_plain aero_telegrams_archives PRIVATE aero_warnings)

aero_add_test(NAME processor_plain_kinds_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/plain_telegram_kinds_test.cpp
  LIBS aero_telegrams_plain_kinds aero_test_support
  LABELS unit)
if(TARGET processor_plain_kinds_tests)
  target_include_directories(processor_plain_kinds_tests PRIVATE ${CMAKE_SOURCE_DIR}/processor/engine/tests)
endif()
