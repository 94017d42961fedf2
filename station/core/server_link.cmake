# The radar server link: frames, channel 1 and the connection (no Qt).
add_library(aero_server_link STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/server_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/server_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/radar_server_link.cpp)
target_include_directories(aero_server_link PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_server_link
  PUBLIC aero_station_core aero_station_catalogue aero_acquisition aero_platform Threads::Threads
  PRIVATE aero_warnings)

aero_add_test(NAME server_frame_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/server_frame_test.cpp
  LIBS aero_server_link aero_test_support
  LABELS unit)

# Against radar-server-sim started from the catalogue, over loopback TCP.
aero_add_test(NAME radar_server_link_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/radar_server_link_test.cpp
  LIBS aero_server_link aero_platform aero_test_support
  LABELS integration threaded
  TIMEOUT 120)
aero_add_test(NAME radar_server_link_slow_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/radar_server_link_slow_test.cpp
  LIBS aero_server_link aero_platform aero_test_support
  LABELS slow threaded
  TIMEOUT 120)
foreach(t radar_server_link_tests radar_server_link_slow_tests)
  if(TARGET ${t} AND TARGET radar-server-sim)
    add_dependencies(${t} radar-server-sim)
  endif()
endforeach()
