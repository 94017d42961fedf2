#pragma once
// Builds collectors for soundings whose truth the test knows: the radar sees
// the sonde on the same effective sphere the processor uses, so heights and
// horizontal distances come back exactly (up to float rounding).
#include "engine/flight_data_collector.h"

#include <cmath>
#include <functional>

namespace synthetic {

struct Position {
  double height; // m above sea level
  double north;  // m, the processor's horizontal distance along azimuth 0
  double east;
};

struct Sample {
  double azimuth, elevation, range;
};

inline Sample radarSees(const Position &p, double stationHeight) {
  const double rEff = 6371000.0 * 8 / 7;
  const double horizontal = std::hypot(p.north, p.east);
  const double target = rEff + p.height;
  const double phi = std::asin(horizontal / target);
  const double dz = target * std::cos(phi) - (rEff + stationHeight);
  return {std::atan2(p.east, p.north), std::atan2(dz, horizontal), std::hypot(horizontal, dz)};
}

struct Flight {
  double stationHeight = 150;
  double groundPressure = 1000;
  double duration = 600; // s
  double step = 10;      // s
  std::function<Position(double t)> track = [](double t) { return Position{150 + 5 * t, 0, 0}; };
  std::function<double(double h)> temperature = [](double h) { return 15 - 0.0065 * h; };
  std::function<double(double h)> humidity = [](double) { return 50.0; };
  // A night launch at longitude 0 on the equator: the sun is far below -6°.
  int year = 2026, month = 1, day = 15, hour = 23, minute = 0;
  float longitude = 0, latitude = 0;
  float groundWindDirection = 270, groundWindSpeed = 3;
};

inline zuf::FlightDataCollector collect(const Flight &f) {
  zuf::FlightDataCollector c;
  auto &i = c.info();
  i.stationHeight = static_cast<float>(f.stationHeight);
  i.groundPressure = static_cast<float>(f.groundPressure);
  i.startYear = f.year;
  i.startMonth = f.month;
  i.startDay = f.day;
  i.startHour = f.hour;
  i.startMinute = f.minute;
  i.stationLongitude = f.longitude;
  i.stationLatitude = f.latitude;
  i.groundWindDirection = f.groundWindDirection;
  i.groundWindSpeed = f.groundWindSpeed;
  for (double t = 0; t <= f.duration + 1e-9; t += f.step) {
    const Position p = f.track(t);
    const Sample s = radarSees(p, f.stationHeight);
    c.addCoordinates(s.azimuth, s.elevation, s.range, t);
    c.addProbeData(f.temperature(p.height), f.humidity(p.height), t);
  }
  return c;
}

} // namespace synthetic
