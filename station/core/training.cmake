# Training mode: the station's own simulators and the training archive (no Qt).
add_library(aero_training STATIC ${CMAKE_CURRENT_LIST_DIR}/src/training_run.cpp)
target_include_directories(aero_training PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_training PUBLIC aero_platform PRIVATE aero_warnings)

aero_add_test(NAME training_run_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/training_run_test.cpp
  LIBS aero_training aero_platform aero_test_support
  LABELS integration)
if(TARGET training_run_tests AND TARGET radar-complex-sim)
  add_dependencies(training_run_tests radar-complex-sim radar-server-sim)
endif()
