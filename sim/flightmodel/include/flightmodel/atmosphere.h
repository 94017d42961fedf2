#pragma once
// The air the sonde flies through: temperature, pressure, humidity and wind as
// functions of height above sea level. Pressure follows from the temperature by
// exact hydrostatic integration for dry air, so every profile is consistent
// with the hypsometric formula the processor uses to get pressure back.
#include <optional>
#include <string_view>
#include <vector>

namespace flightmodel {

inline constexpr double kGravity = 9.80665;             // m/s²
inline constexpr double kGasConstantDryAir = 287.05287; // J/(kg·K)
inline constexpr double kZeroCelsius = 273.15;          // K

enum class AtmosphereKind {
  // ICAO standard atmosphere: 15 °C and 1013.25 hPa at sea level, −6.5 K/km to
  // 11 km, isothermal to 20 km, +1.0 K/km to 32 km, +2.8 K/km to 47 km.
  Isa,
  // Mid-latitude summer: surface inversion, sharp tropopause near 11 km, a
  // second tropopause near 15.5 km, humidity dropping in layers and a jet of
  // 45 m/s near 10.5 km.
  Midlatitude,
};

// "isa" or "midlatitude"; nothing for any other text.
std::optional<AtmosphereKind> parseAtmosphereKind(std::string_view name);
std::string_view atmosphereName(AtmosphereKind kind);

// Wind as meteorologists give it: the direction it comes from, in degrees
// clockwise from north, [0, 360), and its speed in m/s.
struct Wind {
  double direction = 0;
  double speed = 0;
};

// The wind as a motion: metres per second towards east and towards north.
struct Drift {
  double east = 0;
  double north = 0;
};
Drift driftOf(Wind wind);
Wind windOf(Drift drift);

class Atmosphere {
public:
  // groundHeight: height of the station above sea level (m); surface features
  // (the inversion of the mid-latitude profile) sit on it. groundWind, when
  // given, replaces the profile's wind at the ground and blends into it over
  // the lowest kilometre.
  explicit Atmosphere(AtmosphereKind kind, double groundHeight = 0, std::optional<Wind> groundWind = {});

  AtmosphereKind kind() const { return kind_; }
  double groundHeight() const { return groundHeight_; }

  double temperature(double height) const; // °C
  double pressure(double height) const;    // hPa
  double humidity(double height) const;    // % relative humidity, 0..100
  Wind wind(double height) const;
  Drift drift(double height) const; // the wind as a motion
  // The height (m above sea level) at which the pressure is p hPa, searched
  // between −2 km and 90 km (the nearer end when p lies beyond them).
  double heightAtPressure(double p) const;

private:
  struct TemperatureNode {
    double height;
    double kelvin;
    double pressure; // hPa at this node
  };
  struct ValueNode {
    double height;
    double a;
    double b;
  };

  void setTemperature(const std::vector<ValueNode> &nodes, double anchorHeight, double anchorPressure);
  static double pressureAbove(const TemperatureNode &base, double lapse, double height);
  double lapseBelow(std::size_t upper) const;

  AtmosphereKind kind_;
  double groundHeight_;
  std::vector<TemperatureNode> temperature_;
  std::vector<ValueNode> humidity_; // a: %
  std::vector<ValueNode> wind_;     // a: east, b: north (m/s)
  Drift groundCorrection_;
};

} // namespace flightmodel
