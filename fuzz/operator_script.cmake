# The scripted operator's language.
aero_add_fuzzer(NAME fuzz_operator_script
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_operator_script.cpp
  LIBS aero_operator_script CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_operator_script)
