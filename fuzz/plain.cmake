# The processor's archive loaders: KN-4 archives and significant-point files.
aero_add_fuzzer(NAME fuzz_telegram_archives
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_telegram_archives.cpp
  LIBS aero_telegrams_archives
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_telegram_archives)
