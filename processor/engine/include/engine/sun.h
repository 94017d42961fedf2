#pragma once
// The sun's elevation by the low-precision solar formulas with Newcomb's elements.

namespace zuf {

// Julian centuries since 1900 January 0.5 of a civil date and hour (UT).
double julianCenturies(int year, int month, int day, double hours);
// Elevation of the sun's centre in degrees; longitude counts positive to the west.
double sunElevation(double lonDeg, double lonMin, double latDeg, double latMin, int year, int month, int day,
                    double hour, double minute, double second);

} // namespace zuf
