# The telegrams of simulated soundings against the simulator's truth.
aero_add_test(NAME telegrams_truth_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/sounding_truth_test.cpp
  LIBS aero_telegrams_plain aero_test_support
  LABELS integration)
if(TARGET telegrams_truth_tests AND TARGET flight-sim)
  add_dependencies(telegrams_truth_tests flight-sim)
endif()
