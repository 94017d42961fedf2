# The serial line to the radar modules: the port, the frames, the link with
# its statistics and command queue.
add_library(aero_serial_link STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/serial_port.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/link_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/link_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/serial_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/serial_link_queue.cpp)
target_include_directories(aero_serial_link PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_serial_link PUBLIC Threads::Threads PRIVATE aero_warnings)

aero_add_test(NAME serial_link_frame_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/link_frame_test.cpp
  LIBS aero_serial_link
  LABELS unit)

# Over real pseudo-terminals against the radar complex simulator.
aero_add_test(NAME serial_link_sim_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/serial_link_sim_test.cpp
  LIBS aero_serial_link aero_telemetry_conversion aero_platform aero_test_support
  LABELS integration
  TIMEOUT 60)
if(TARGET serial_link_sim_tests AND TARGET radar-complex-sim)
  add_dependencies(serial_link_sim_tests radar-complex-sim)
endif()

aero_add_test(NAME serial_link_threads_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/serial_link_threads_test.cpp
  LIBS aero_serial_link aero_platform aero_test_support
  LABELS integration threaded
  TIMEOUT 60)
if(TARGET serial_link_threads_tests)
  if(TARGET radar-complex-sim)
    add_dependencies(serial_link_threads_tests radar-complex-sim)
  endif()
endif()
