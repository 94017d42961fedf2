# flight-sim: a 2-hour flight recorded every second must take well under a second.
aero_add_benchmark(NAME flight_sim_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/flight_sim_bench.cpp
  LIBS aero_flightsim)
