// The built-in profiles. Heights in metres above sea level, temperatures in
// °C, humidity in %, wind as (height, direction it comes from, speed in m/s).
#include "tables.h"

#include <stdexcept>

namespace flightmodel {

namespace {

using Point = Atmosphere::Tables::Point;

struct WindEntry {
  double height;
  double direction;
  double speed;
};

struct Profile {
  double seaLevelPressure;
  std::vector<Point> temperature;
  std::vector<Point> inversion;
  std::vector<Point> humidity;
  std::vector<WindEntry> wind;
};

// ICAO standard atmosphere, extended to 71 km so a high burst stays defined.
const std::vector<Point> kIsaTemperature = {
    {0, 15.0}, {11000, -56.5}, {20000, -56.5}, {32000, -44.5}, {47000, -2.5}, {51000, -2.5}, {71000, -58.5},
};
const std::vector<WindEntry> kIsaWind = {{0, 270, 5}, {11000, 270, 30}, {20000, 270, 8}, {32000, 270, 15}};

const Profile kIsa = {1013.25, kIsaTemperature, {}, {{0, 60}, {5000, 40}, {11000, 10}, {20000, 3}}, kIsaWind};
const Profile kIsaDry = {1013.25, kIsaTemperature, {}, {{0, 0}}, kIsaWind};

// Mid-latitude summer. First tropopause at 11 km (8 K/km below, near-isothermal
// above); a layer cooling at 4.6 K/km from 13 km makes a second tropopause at
// 15.5 km. A night-time surface inversion; a moist boundary layer, a cloud
// layer ending sharply at 2.6 km, a moist layer at 4.5 km and the dry upper
// troposphere; veering westerlies up to a 45 m/s jet at 10.5 km, summer
// easterlies aloft.
const Profile kMidlatitude = {
    1013.25,
    {{0, 22.0},
     {1500, 13.0},
     {3000, 3.5},
     {5500, -13.0},
     {8000, -31.0},
     {10000, -46.0},
     {11000, -54.0},
     {12500, -53.0},
     {13000, -54.5},
     {15500, -66.0},
     {17000, -64.0},
     {20000, -59.0},
     {25000, -52.0},
     {32000, -42.0},
     {40000, -22.0},
     {47000, -3.0},
     {51000, -3.0},
     {71000, -59.0}},
    {{0, -5.0}, {200, 0.5}, {500, 0.0}},
    {{0, 80},
     {200, 65},
     {1000, 70},
     {1800, 88},
     {2500, 92},
     {2700, 45},
     {4000, 40},
     {4500, 60},
     {5200, 25},
     {7000, 30},
     {9000, 18},
     {11000, 10},
     {12000, 5},
     {30000, 2}},
    {{0, 200, 3},
     {500, 220, 7},
     {1500, 240, 11},
     {3000, 250, 16},
     {5000, 260, 22},
     {7000, 265, 30},
     {9000, 270, 39},
     {10500, 272, 45},
     {11500, 275, 44},
     {12500, 275, 34},
     {14000, 270, 20},
     {16000, 260, 10},
     {19000, 200, 3},
     {21000, 100, 5},
     {25000, 90, 10},
     {32000, 90, 18},
     {40000, 90, 25}},
};

// Polar winter night: isothermal air over a ground cooled 12 K below it within
// 200 m, a tropopause near 8.5 km, a stratosphere cooling to −80 °C at 24 km
// with humidity near 1 %, and the polar-night westerlies strengthening to the
// top of the flight.
const Profile kPolarWinter = {
    1025.0,
    {{0, -20},
     {1000, -20},
     {2500, -28},
     {5000, -44},
     {8500, -62},
     {12000, -65},
     {16000, -72},
     {20000, -78},
     {24000, -80},
     {27000, -80},
     {32000, -70},
     {40000, -45},
     {47000, -20},
     {51000, -20},
     {71000, -70}},
    {{0, -12}, {200, 0}},
    {{0, 80}, {200, 75}, {1500, 65}, {4000, 50}, {7000, 40}, {8500, 30}, {9500, 5}, {11000, 1}, {35000, 1}},
    {{0, 120, 3},
     {1000, 180, 6},
     {3000, 230, 10},
     {6000, 250, 16},
     {8500, 260, 22},
     {12000, 265, 18},
     {16000, 270, 22},
     {20000, 270, 30},
     {25000, 270, 38},
     {30000, 270, 45},
     {35000, 270, 50}},
};

// A winter jet: 60 m/s at 10 km within a kilometre of 40 and 46 m/s, a second
// maximum of 40 m/s at 6 km over a slower layer at 7.5 km, a tropopause at
// 10 km.
const Profile kJet = {
    1008.0,
    {{0, 12},
     {1500, 3},
     {5000, -19},
     {9000, -50},
     {10000, -56},
     {16000, -56},
     {20000, -54},
     {32000, -43},
     {47000, -5},
     {51000, -5},
     {71000, -58}},
    {},
    {{0, 70}, {1500, 65}, {4000, 50}, {7000, 35}, {9500, 20}, {11000, 5}, {20000, 2}},
    {{0, 240, 8},
     {1000, 250, 14},
     {3000, 255, 20},
     {4500, 260, 24},
     {6000, 265, 40},
     {7500, 268, 22},
     {8500, 270, 26},
     {9200, 270, 40},
     {10000, 272, 60},
     {10600, 275, 46},
     {11500, 275, 34},
     {13000, 275, 24},
     {16000, 270, 14},
     {20000, 260, 8},
     {24000, 100, 5},
     {28000, 90, 12},
     {32000, 90, 18}},
};

// Tropical: 28 °C and 85 % at the ground, a cold tropopause of −80 °C at
// 16.5 km (near 100 hPa), dry stratosphere, easterlies.
const Profile kTropical = {
    1010.0,
    {{0, 28},
     {1500, 19},
     {4500, 4},
     {8000, -17},
     {11000, -38},
     {14000, -62},
     {16500, -80},
     {18000, -74},
     {21000, -64},
     {26000, -54},
     {32000, -44},
     {47000, -3},
     {51000, -3},
     {71000, -60}},
    {},
    {{0, 85},
     {1000, 85},
     {2500, 75},
     {4500, 60},
     {7000, 50},
     {10000, 45},
     {13000, 35},
     {16500, 20},
     {18000, 3},
     {25000, 2}},
    {{0, 100, 4},
     {1500, 90, 7},
     {4000, 80, 6},
     {8000, 70, 5},
     {12000, 60, 10},
     {15000, 80, 18},
     {18000, 90, 22},
     {22000, 90, 15},
     {26000, 270, 8},
     {32000, 90, 20}},
};

const Profile &profileOf(AtmosphereKind kind) {
  switch (kind) {
  case AtmosphereKind::Isa:
    return kIsa;
  case AtmosphereKind::IsaDry:
    return kIsaDry;
  case AtmosphereKind::Midlatitude:
    return kMidlatitude;
  case AtmosphereKind::PolarWinter:
    return kPolarWinter;
  case AtmosphereKind::Jet:
    return kJet;
  case AtmosphereKind::Tropical:
    return kTropical;
  case AtmosphereKind::Observed:
    break;
  }
  throw std::invalid_argument("an observed atmosphere needs its sounding");
}

} // namespace

Atmosphere::Tables builtInTables(AtmosphereKind kind) {
  const Profile &p = profileOf(kind);
  Atmosphere::Tables t;
  t.anchorHeight = 0;
  t.anchorPressure = p.seaLevelPressure;
  t.temperature = p.temperature;
  t.inversion = p.inversion;
  t.humidity = p.humidity;
  for (const WindEntry &w : p.wind) {
    const Drift d = driftOf({w.direction, w.speed});
    t.wind.push_back({w.height, d.east, d.north});
  }
  return t;
}

} // namespace flightmodel
