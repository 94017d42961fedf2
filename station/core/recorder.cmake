# The flight recorder, the launch detection and the hand-off to the
# processor (no Qt).
add_library(aero_flight_recorder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/flight_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/flight_record_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/flight_recorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/launch_detector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/telegram_handoff.cpp
)
target_include_directories(aero_flight_recorder PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(aero_flight_recorder
  PUBLIC aero_server_link aero_acquisition aero_station_catalogue aero_station_core aero_platform
  PRIVATE aero_warnings)

aero_add_test(NAME flight_recorder_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/flight_recorder_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/launch_detector_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/telegram_handoff_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/flight_sim_agreement_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/recorder_golden_test.cpp
  LIBS aero_flight_recorder aero_flightmodel aero_station_test_support
  LABELS unit)
if(AERO_WITH_TESTS)
  # Stands in for the processor: records the arguments it was started with.
  add_executable(argv-recorder ${CMAKE_CURRENT_LIST_DIR}/tests/argv_recorder.cpp)
  target_link_libraries(argv-recorder PRIVATE aero_warnings)
  if(TARGET flight_recorder_tests)
    add_dependencies(flight_recorder_tests argv-recorder flight-sim)
  endif()
endif()

if(AERO_WITH_TESTS)
  # The recording path of the station as one program, for the tests against
  # the radar complex simulator.
  add_executable(recording-station ${CMAKE_CURRENT_LIST_DIR}/tests/rig/recording_station.cpp)
  target_link_libraries(recording-station PRIVATE aero_flight_recorder aero_acquisition aero_warnings)
endif()

# The recording path and the processor (a Qt program) on what it recorded: in
# the test's own process on a station clock it moves, and as a program
# against the radar complex simulator killed in the middle of a flight.
if(AERO_WITH_GUI)
  aero_add_test(NAME recording_simulated_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/recording_simulated_test.cpp
    LIBS aero_flight_recorder aero_station_modes aero_flightmodel aero_in_process_radar aero_station_test_support
    LABELS integration
    TIMEOUT 300)
  if(TARGET recording_simulated_tests)
    add_dependencies(recording_simulated_tests argv-recorder ZufProcessor)
  endif()
  aero_add_test(NAME recording_station_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/recording_station_test.cpp
    LIBS aero_flight_recorder aero_flightmodel aero_station_test_support
    LABELS slow integration
    TIMEOUT 900)
  if(TARGET recording_station_tests)
    add_dependencies(recording_station_tests recording-station radar-complex-sim argv-recorder ZufProcessor)
  endif()
endif()
