# The stability indices and the CSV of a two-hour flight recorded every second.
if(TARGET aero_processor_thermo_batch)
  aero_add_benchmark(NAME bench_processor_thermo
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/thermo_bench.cpp
    LIBS aero_processor_thermo_batch)
  if(TARGET bench_processor_thermo AND TARGET flight-sim)
    add_dependencies(bench_processor_thermo flight-sim)
  endif()
endif()
