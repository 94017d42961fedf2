# The processor's engine: reading a flight and building its profiles.
aero_add_benchmark(NAME bench_processor_engine
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/processor_engine_bench.cpp
  LIBS aero_processor_engine)
if(TARGET bench_processor_engine AND TARGET flight-sim)
  add_dependencies(bench_processor_engine flight-sim)
endif()
