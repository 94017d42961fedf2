# The acquisition loop's own work per cycle, the polls left out.
aero_add_benchmark(NAME acquisition_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/acquisition_bench.cpp
  LIBS aero_acquisition)
