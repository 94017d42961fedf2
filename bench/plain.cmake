# The processor's plain-text products on a two-hour sounding.
aero_add_benchmark(NAME bench_plain_telegrams
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plain_bench.cpp
  LIBS aero_telegrams_plain)
if(TARGET bench_plain_telegrams)
  target_include_directories(bench_plain_telegrams PRIVATE ${CMAKE_SOURCE_DIR}/processor/engine/tests)
endif()
