# The hive and flight readers on hostile inputs of the sizes a station may
# meet: time should grow with the input's length, never with its square.
aero_add_benchmark(NAME readers_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/readers_bench.cpp
  LIBS aero_processor_engine aero_platform)
