#pragma once
// Dates of the plain-text products: the launch time of a flight moved by a
// number of seconds across the ends of days, months and years.
#include "engine/flight_data_collector.h"

#include <string>

namespace zuf {

struct CivilTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The launch date and time of the ".info" file plus the given seconds (whole
// seconds; fractions are dropped). A launch date that is no calendar date
// keeps its date and only the time of day moves.
CivilTime launchTimePlus(const FlightInfo &info, double seconds);

// The telegrams' nominal observation date and hour: the main synoptic hour
// (00, 06, 12, 18) when the launch was at most 45 minutes before it, else the
// launch rounded to the nearest hour. Minutes and seconds are 0.
CivilTime observationTime(const FlightInfo &info);

// Day, month, year, hour and minute as "%d.%d.%d %d:%.2d" (5.3.2004 6:07).
std::string dayMonthYearTime(const CivilTime &t);

} // namespace zuf
