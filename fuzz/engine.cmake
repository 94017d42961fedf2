# The processor's reader of a flight's record files, with the analysis behind it.
aero_add_fuzzer(NAME fuzz_flight_reader SOURCES ${CMAKE_SOURCE_DIR}/processor/engine/fuzz/fuzz_flight_reader.cpp
  LIBS aero_processor_engine CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_flight_reader)
