# Start-up, configuration, work log and protocol of orlend (no Qt).
add_library(aero_station_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/strformat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/work_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/operator_protocol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/station_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/archive_dirs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/flight_file_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/station_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frame_geometry.cpp
)
target_include_directories(aero_station_core PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_station_core PUBLIC aero_platform PRIVATE aero_warnings)

aero_add_test(NAME station_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/work_log_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/station_config_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/startup_pieces_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/flight_file_names_test.cpp
  LIBS aero_station_core aero_test_support
  LABELS unit)
