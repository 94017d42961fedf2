#pragma once
// The nodes an Atmosphere is built from, shared by the built-in profiles and
// the observed soundings.
#include "flightmodel/atmosphere.h"

#include <vector>

namespace flightmodel {

struct Atmosphere::Tables {
  struct Point {
    double height;
    double value;
  };
  struct WindPoint {
    double height;
    double east;
    double north;
  };
  // Where the pressure is known. A profile with a surface inversion is first
  // integrated from here without it, and its ground pressure kept.
  double anchorHeight = 0;
  double anchorPressure = 1013.25;
  std::vector<Point> temperature; // °C, linear between nodes, end slopes continued
  std::vector<Point> inversion;   // °C added by height above the ground, up to its last node
  std::vector<Point> humidity;    // %
  std::vector<WindPoint> wind;
};

Atmosphere::Tables builtInTables(AtmosphereKind kind);
Atmosphere::Tables observedTables(const ObservedSounding &sounding);

} // namespace flightmodel
