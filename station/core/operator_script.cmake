# The scripted operator's language (no Qt); the Qt runner is in station/display.
add_library(aero_operator_script STATIC ${CMAKE_CURRENT_LIST_DIR}/src/operator_script.cpp)
target_include_directories(aero_operator_script PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_operator_script PRIVATE aero_warnings)

aero_add_test(NAME operator_script_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/operator_script_test.cpp
  LIBS aero_operator_script
  LABELS unit)
