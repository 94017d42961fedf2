# The serial link through the radar complex simulator: transaction time
# against wire time.
aero_add_benchmark(NAME link_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_bench.cpp
  LIBS aero_serial_link aero_platform)
if(TARGET link_bench AND TARGET radar-complex-sim)
  add_dependencies(link_bench radar-complex-sim)
endif()
