# The processor's reader of a flight's record files, with the analysis and
# every telegram creator behind it.
aero_add_fuzzer(NAME fuzz_flight_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_flight_reader.cpp
  LIBS aero_processor_engine aero_telegrams_batch aero_telegrams_plain_kinds aero_telegrams_plain
       aero_telegrams_kn4 aero_telegrams_wrap
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_flight_reader)
