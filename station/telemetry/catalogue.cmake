# The radiosonde type catalogue (no Qt).
add_library(aero_station_catalogue STATIC ${CMAKE_CURRENT_LIST_DIR}/src/sonde_catalogue.cpp)
target_include_directories(aero_station_catalogue PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_station_catalogue PUBLIC aero_station_core PRIVATE aero_warnings)

aero_add_test(NAME station_catalogue_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/sonde_catalogue_test.cpp
  LIBS aero_station_catalogue aero_test_support
  LABELS unit)
