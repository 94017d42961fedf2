# flight-sim's command line: any argument list gets an answer, never a crash.
aero_add_fuzzer(NAME fuzz_flight_sim_options
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/flight_sim_options_fuzz.cpp
  LIBS aero_flightsim
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/flight_sim_options)
