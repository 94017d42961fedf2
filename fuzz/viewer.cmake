# flightarchive's readers: TAE-3 tables, record files, periods, significant
# points and the settings file.
aero_add_fuzzer(NAME viewer_readers_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/viewer_readers_fuzz.cpp
  LIBS aero_viewer_core
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/viewer_readers_fuzz)

# flightarchive's BUFR soundings, through ecCodes.
aero_add_fuzzer(NAME viewer_bufr_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/viewer_bufr_fuzz.cpp
  LIBS aero_viewer_core
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/viewer_bufr_fuzz)
