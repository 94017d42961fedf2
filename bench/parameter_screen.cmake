# The parameter screen on a live acquisition loop, for measuring its CPU load
# with cpu_usage.sh (not a Google Benchmark: the figure comes from /proc).
if(AERO_WITH_GUI AND TARGET aero_station_display)
  add_executable(parameter-screen-load ${CMAKE_CURRENT_LIST_DIR}/parameter_screen_load.cpp)
  target_link_libraries(parameter-screen-load PRIVATE aero_station_display aero_warnings)
endif()
