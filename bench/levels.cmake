# The KN-4 telegram of a two-hour flight recorded every second (and of a tenth of it).
aero_add_benchmark(NAME bench_kn4
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kn4_bench.cpp
  LIBS aero_telegrams_batch)
if(TARGET bench_kn4 AND TARGET flight-sim)
  add_dependencies(bench_kn4 flight-sim)
endif()
