# The station modes behind the control panel (no Qt).
add_library(aero_station_modes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/panel_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/warm_up.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/protocol_entries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wizard_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/station_modes.cpp)
target_include_directories(aero_station_modes PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_station_modes PUBLIC aero_wizards aero_acquisition aero_station_runtime aero_station_catalogue aero_station_core
                      aero_platform PRIVATE aero_warnings)

aero_add_test(NAME station_modes_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/station_modes_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/station_clock_test.cpp
  LIBS aero_station_modes aero_test_support
  LABELS unit threaded)
