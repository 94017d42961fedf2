# The processor's BUFR report of a two-hour flight, by the own packer and by
# ecCodes' encoder (array setters and one pack) for comparison.
aero_add_benchmark(NAME bench_processor_bufr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bufr_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../processor/bufr/tests/reference_eccodes_encoder.cpp
  LIBS aero_processor_bufr aero_eccodes)
if(TARGET bench_processor_bufr)
  target_include_directories(bench_processor_bufr PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../processor/bufr/tests)
endif()
if(TARGET bench_processor_bufr AND TARGET flight-sim)
  add_dependencies(bench_processor_bufr flight-sim)
endif()
