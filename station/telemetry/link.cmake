# The serial line to the radar modules: the port, the frames, the link with
# its statistics and command queue.
add_library(aero_serial_link STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/serial_port.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/link_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/serial_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/link_queue.cpp)
target_include_directories(aero_serial_link PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_serial_link PUBLIC Threads::Threads PRIVATE aero_warnings)

aero_add_test(NAME serial_link_frame_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/link_frame_test.cpp
  LIBS aero_serial_link
  LABELS unit)
