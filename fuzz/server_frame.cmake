# The radar server's frame interpreter and what a message does to channel 1.
set(_server_src ${CMAKE_SOURCE_DIR}/station/core/server_link/src)
aero_add_fuzzer(NAME fuzz_server_frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_server_frame.cpp ${_server_src}/server_frame.cpp
          ${_server_src}/server_channel.cpp
  LIBS aero_server_link CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_server_frame)
