#pragma once
// The station of the plain-product tests: 150 m above sea level, index 27612,
// 55.75° N 37.5°, launch on 5 March 2004 at the given time.
#include "engine/flight_data_collector.h"

inline zuf::FlightInfo testStation(int hour, int minute) {
  zuf::FlightInfo i;
  i.startYear = 2004;
  i.startMonth = 3;
  i.startDay = 5;
  i.startHour = hour;
  i.startMinute = minute;
  i.stationLatitude = 55.75f;
  i.stationLongitude = 37.5f;
  i.stationHeight = 150;
  i.stationIndex = 27612;
  return i;
}
