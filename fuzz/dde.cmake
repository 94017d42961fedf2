# The local-socket link: the server's transaction reader and the teletype
# service's handler behind it.
aero_add_fuzzer(NAME fuzz_dde_transactions SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_dde_transactions.cpp
  LIBS aero_platform CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_dde_transactions)
aero_add_fuzzer(NAME fuzz_teletype_handler SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_teletype_handler.cpp
  LIBS teletype_spool CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_teletype_handler)
