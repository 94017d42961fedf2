# Parsers of the platform and the station start-up.
aero_add_fuzzer(NAME fuzz_registry SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_registry.cpp
  LIBS aero_platform CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_registry)
aero_add_fuzzer(NAME fuzz_sondes SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_sondes.cpp
  LIBS aero_station_catalogue CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_sondes)
