#pragma once
// The air the sonde flies through: temperature, pressure, humidity and wind as
// functions of height above sea level. Pressure follows from the virtual
// temperature by hydrostatic integration, so moist air is lighter than dry air
// of the same temperature, as it is in nature.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace flightmodel {

class ObservedSounding;

inline constexpr double kGravity = 9.80665;             // m/s²
inline constexpr double kGasConstantDryAir = 287.05287; // J/(kg·K)
inline constexpr double kZeroCelsius = 273.15;          // K

enum class AtmosphereKind {
  // ICAO standard atmosphere: 15 °C and 1013.25 hPa at sea level, −6.5 K/km to
  // 11 km, isothermal to 20 km, +1.0 K/km to 32 km, +2.8 K/km to 47 km; with
  // humidity falling from 60 % at the ground.
  Isa,
  // Mid-latitude summer: surface inversion, sharp tropopause near 11 km, a
  // second tropopause near 15.5 km, humidity dropping in layers and a jet of
  // 45 m/s near 10.5 km.
  Midlatitude,
  // The ICAO standard atmosphere exactly: no water vapour at all.
  IsaDry,
  // Polar winter night: a 12 K surface inversion over 200 m, a low tropopause
  // and a stratosphere cooling to −80 °C with humidity near 1 %.
  PolarWinter,
  // A sharp 60 m/s jet at 10 km with a 40 m/s one at 6 km below it, and strong
  // westerlies all through the troposphere.
  Jet,
  // Tropical: a warm moist lower troposphere and a cold tropopause near 100 hPa.
  Tropical,
  // A real sounding given as a list of levels (ObservedSounding).
  Observed,
};

// "isa", "isa-dry", "midlatitude", "polar-winter", "jet" or "tropical";
// nothing for any other text (an observed sounding has no name).
std::optional<AtmosphereKind> parseAtmosphereKind(std::string_view name);
std::string_view atmosphereName(AtmosphereKind kind); // "observed" for a sounding
// The names parseAtmosphereKind accepts, in a sentence: "isa, isa-dry, ... or tropical".
std::string_view atmosphereNames();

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
  // (the inversions of the mid-latitude and polar profiles) sit on it.
  // groundWind, when given, replaces the profile's wind at the ground and
  // blends into it over the lowest kilometre. Throws std::invalid_argument for
  // AtmosphereKind::Observed, which needs its sounding.
  explicit Atmosphere(AtmosphereKind kind, double groundHeight = 0, std::optional<Wind> groundWind = {});
  // The air of a real sounding. The ground is its first level with a
  // temperature; above its last level the standard atmosphere's lapse rates
  // continue from there.
  explicit Atmosphere(const ObservedSounding &sounding, std::optional<Wind> groundWind = {});

  AtmosphereKind kind() const { return kind_; }
  double groundHeight() const { return groundHeight_; }

  double temperature(double height) const; // °C
  double pressure(double height) const;    // hPa
  // % relative humidity, 0..100. Above the profile's humidity table the air
  // keeps the share of vapour it has at the table's top.
  double humidity(double height) const;
  Wind wind(double height) const;
  Drift drift(double height) const; // the wind as a motion
  // The height (m above sea level) at which the pressure is p hPa, searched
  // between −2 km and 90 km (the nearer end when p lies beyond them).
  double heightAtPressure(double p) const;

  struct Tables; // the nodes a profile is built from

private:
  struct Node {
    double height;
    double value;
  };
  struct WindNode {
    double height;
    double east;
    double north;
  };

  void build(const Tables &tables, std::optional<Wind> groundWind);
  void integratePressure(double anchorHeight, double anchorPressure);
  void integrateOnce(double anchorHeight, double anchorPressure);
  double vapourPressure(double height, double pressure) const; // hPa
  double virtualKelvin(double height, double pressure) const;
  // ln p at `height` from the grid node `k` below or above it.
  double logPressureFrom(std::size_t k, double height) const;
  // ln p at `to` from ln p at `from`: the trapezoid of 1/Tv between them.
  double logPressureStep(double from, double logPressure, double to) const;

  AtmosphereKind kind_;
  double groundHeight_;
  std::vector<Node> temperature_;   // °C, continued beyond both ends with the end slopes
  std::vector<Node> humidity_;      // %, held below the table; above it the vapour's share, mixing_
  std::optional<double> mixing_;    // vapour pressure over pressure above the humidity table
  std::vector<WindNode> wind_;      // m/s, held beyond both ends
  std::vector<double> logPressure_; // ln hPa on the grid of kGridStep from kGridBottom
  Drift groundCorrection_;
};

} // namespace flightmodel
