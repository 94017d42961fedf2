# Arbitrary soundings through the level selection and the KN-4 telegram.
aero_add_fuzzer(NAME fuzz_kn4_levels SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_kn4_levels.cpp
  LIBS aero_telegrams_kn4 aero_telegrams_wrap CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_kn4_levels)
