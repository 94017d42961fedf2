# Telemetry periods to temperature and humidity, and the sample trend filter.
add_library(aero_telemetry_conversion STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/telemetry_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/trend_filter.cpp)
target_include_directories(aero_telemetry_conversion PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_telemetry_conversion PUBLIC Threads::Threads PRIVATE aero_warnings)

aero_add_test(NAME telemetry_conversion_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/conversion_test.cpp
  LIBS aero_telemetry_conversion
  LABELS unit threaded)

