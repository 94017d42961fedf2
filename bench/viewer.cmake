# flightarchive: a two-hour flight from its files to a drawn window.
if(TARGET aero_viewer_ui AND TARGET aero_viewer_fixtures)
  aero_add_benchmark(NAME viewer_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/viewer_load_bench.cpp
    LIBS aero_viewer_ui aero_viewer_fixtures)
endif()
