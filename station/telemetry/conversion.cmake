# Telemetry periods to temperature and humidity, and the sample trend filter.
add_library(aero_telemetry_conversion STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/telemetry_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/trend_filter.cpp)
target_include_directories(aero_telemetry_conversion PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_telemetry_conversion PUBLIC Threads::Threads PRIVATE aero_warnings)

aero_add_test(NAME telemetry_conversion_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/conversion_test.cpp
  LIBS aero_telemetry_conversion
  LABELS unit)

# A test executable that runs threads also carries the label "threaded", and
# CI builds it under ThreadSanitizer through aero_tsan_tests. The test
# discovery of this CMake version keeps only the first of several labels, so
# the second is added once the test names are known.
function(aero_telemetry_threaded target labels)
  if(NOT TARGET ${target})
    return()
  endif()
  set(fix ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${fix} "foreach(t IN LISTS ${target}_TESTS)\n"
                    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${labels}\")\n"
                    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${fix})
  if(NOT TARGET aero_tsan_tests)
    add_custom_target(aero_tsan_tests)
  endif()
  add_dependencies(aero_tsan_tests ${target})
endfunction()
aero_telemetry_threaded(telemetry_conversion_tests "unit;threaded")
