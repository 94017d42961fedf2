# The plain-text products: the shared number formatting, the raw-data, layer
# and ground-layer telegrams and the TAE-3 table.
add_library(aero_telegrams_plain STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/raw_data_telegramm_creator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/layer_telegramm_creator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/pre_layer_telegramm_creator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/tae3_telegramm_creator.cpp
)
target_include_directories(aero_telegrams_plain PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_telegrams_plain PUBLIC aero_telegrams_base aero_telegrams_kn4 PRIVATE aero_warnings)

aero_add_test(NAME processor_plain_telegram_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/text_format_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/launch_time_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/raw_data_telegramm_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/layer_telegramm_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/tae3_telegramm_test.cpp
  LIBS aero_telegrams_plain
  LABELS unit)
if(TARGET processor_plain_telegram_tests)
  # The simulated soundings of the engine's tests.
  target_include_directories(processor_plain_telegram_tests PRIVATE ${CMAKE_SOURCE_DIR}/processor/engine/tests)
endif()
