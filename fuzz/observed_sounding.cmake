# Observed soundings for flight-sim: any text gets levels or a clear error.
aero_add_fuzzer(NAME fuzz_observed_sounding
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/observed_sounding_fuzz.cpp
  LIBS aero_flightmodel
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/observed_sounding)
