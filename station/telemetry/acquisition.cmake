# The acquisition and tracking loop with the measurement state it keeps.
add_library(aero_acquisition STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/measurement_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/acquisition_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/acquisition_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/raw_data_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/acquisition_steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/acquisition_loop.cpp)
target_include_directories(aero_acquisition PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_acquisition
  PUBLIC aero_serial_link aero_telemetry_conversion aero_platform aero_station_core Threads::Threads
  PRIVATE aero_warnings)

# The loop's arithmetic and its work on each reading, without a line.
aero_add_test(NAME acquisition_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/acquisition_math_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/acquisition_steps_test.cpp
  LIBS aero_acquisition aero_test_support
  LABELS unit threaded)

# The running thread against radar-complex-sim over real pseudo-terminals.
aero_add_test(NAME acquisition_loop_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/acquisition_loop_test.cpp
  LIBS aero_acquisition aero_test_support
  LABELS integration threaded
  TIMEOUT 240)
if(TARGET acquisition_loop_tests AND TARGET radar-complex-sim)
  add_dependencies(acquisition_loop_tests radar-complex-sim)
endif()

# Ten simulated minutes of tracking take about a minute: labelled slow.
aero_add_test(NAME acquisition_tracking_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/acquisition_tracking_test.cpp
  LIBS aero_acquisition aero_test_support
  LABELS slow integration threaded
  TIMEOUT 300)
if(TARGET acquisition_tracking_tests AND TARGET radar-complex-sim)
  add_dependencies(acquisition_tracking_tests radar-complex-sim)
endif()
