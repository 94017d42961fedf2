# The processor's BUFR report of a two-hour flight.
aero_add_benchmark(NAME bench_processor_bufr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bufr_bench.cpp
  LIBS aero_processor_bufr)
if(TARGET bench_processor_bufr AND TARGET flight-sim)
  add_dependencies(bench_processor_bufr flight-sim)
endif()
