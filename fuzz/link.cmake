# The serial link's reply decoder and its line settings parser. The parser's
# own source is compiled into the target so libFuzzer sees its coverage.
set(_link_src ${CMAKE_SOURCE_DIR}/station/telemetry/link/src)
aero_add_fuzzer(NAME fuzz_link_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_link_reply.cpp ${_link_src}/link_frame.cpp
  LIBS aero_serial_link CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_link_reply)
aero_add_fuzzer(NAME fuzz_mode_string
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_mode_string.cpp ${_link_src}/serial_port.cpp
  LIBS aero_serial_link CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_mode_string)
