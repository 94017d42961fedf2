# The operator wizards' rules: step runner, check-up test, pre-flight values
# (no Qt; the step dialogs are in station/display).
add_library(aero_wizards STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/wizard_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/check_up_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/pre_flight.cpp)
target_include_directories(aero_wizards PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_wizards PUBLIC aero_acquisition aero_serial_link aero_station_catalogue aero_station_core
                      PRIVATE aero_warnings)

aero_add_test(NAME wizard_rules_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/wizard_rules_test.cpp
  LIBS aero_wizards aero_test_support
  LABELS unit)
