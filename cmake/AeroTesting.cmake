# Helpers shared by every folder: tests, fuzz targets and benchmarks.
include(BuildSpeed)
include(GoogleTest)

# aero_add_test(NAME name SOURCES ... LIBS ... LABELS unit|integration|gui|slow [TIMEOUT s])
function(aero_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT AERO_WITH_TESTS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main aero_warnings)
  target_compile_definitions(${T_NAME} PRIVATE AERO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               AERO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  aero_test_build_speed(${T_NAME} ${T_LIBS})
  # Tests of threaded code are also built into one target that the
  # ThreadSanitizer run builds alone.
  if("threaded" IN_LIST T_LABELS)
    if(NOT TARGET aero_threaded_tests)
      add_custom_target(aero_threaded_tests)
    endif()
    add_dependencies(aero_threaded_tests ${T_NAME})
  endif()
  list(GET T_LABELS 0 _first_label)
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${_first_label}" TIMEOUT ${T_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "AERO_ARTIFACTS=set:${CMAKE_BINARY_DIR}/artifacts")
  # Test discovery passes only one label through; the full list is set once
  # the discovered test names are known.
  list(LENGTH T_LABELS _label_count)
  if(_label_count GREATER 1)
    set(_fix ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake)
    file(WRITE ${_fix} "foreach(t IN LISTS ${T_NAME}_TESTS)\n"
                       "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${T_LABELS}\")\n"
                       "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_fix})
  endif()
endfunction()

# aero_add_fuzzer(NAME name SOURCES ... LIBS ... CORPUS dir)
# With clang and AERO_FUZZ it is a libFuzzer binary; otherwise a replay driver
# runs the corpus as an ordinary test so every build exercises the parser.
function(aero_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} aero_warnings)
  # Every fuzz target at once (CI builds them with clang).
  if(NOT TARGET aero_fuzzers)
    add_custom_target(aero_fuzzers)
  endif()
  add_dependencies(aero_fuzzers ${F_NAME})
  if(AERO_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The preset instruments every library (fuzzer-no-link); the target adds
    # libFuzzer's driver.
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(AERO_WITH_TESTS AND F_CORPUS)
      add_test(NAME ${F_NAME}_corpus COMMAND ${F_NAME} ${F_CORPUS})
      set_tests_properties(${F_NAME}_corpus PROPERTIES LABELS unit TIMEOUT 120)
    endif()
  endif()
endfunction()

# aero_add_benchmark(NAME name SOURCES ... LIBS ...)
function(aero_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT AERO_WITH_BENCH)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark aero_warnings)
  target_compile_definitions(${B_NAME} PRIVATE AERO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
endfunction()
