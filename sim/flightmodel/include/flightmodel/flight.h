#pragma once
// One sounding as functions of time since launch: the balloon rises at a set
// rate to its burst height, optionally falls back under its parachute, and
// drifts with the wind; the radar at the launch site follows it.
#include "flightmodel/atmosphere.h"
#include "flightmodel/geometry.h"
#include "flightmodel/observed_sounding.h"

#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace flightmodel {

// Where and when the sonde is launched, for the sun that heats its sensor.
struct LaunchSite {
  std::time_t launch = 0; // UTC
  double latitude = 0;    // degrees north
  double longitude = 0;   // degrees east
};

struct FlightSettings {
  AtmosphereKind atmosphere = AtmosphereKind::Isa;
  // The air of a real sounding; when given it replaces `atmosphere`, and
  // stationHeight must be its station height.
  std::shared_ptr<const ObservedSounding> sounding;
  double stationHeight = 0;       // m above sea level; radar and launch point
  double ascentRate = 5;          // m/s
  double burstHeight = 32000;     // m above sea level
  double descentRate = 0;         // m/s after the burst; 0 ends the flight at the burst
  std::optional<Wind> groundWind; // replaces the profile's wind at the ground
  // When given, the sun heats the temperature sensor by day (sensorHeating).
  std::optional<LaunchSite> site;
};

// The truth at one moment of the flight.
struct SondeState {
  double time = 0;              // s since launch
  double height = 0;            // m above sea level
  double pressure = 0;          // hPa
  double temperature = 0;       // °C, of the air
  double humidity = 0;          // %
  double sunElevation = -90;    // degrees; −90 without a launch site
  double sensorTemperature = 0; // °C, what the sonde's sensor reads: the air plus the sun's heating
  Wind wind;                    // at the sonde
  double east = 0;              // m from the radar, along the surface
  double north = 0;             // m
  RadarView radar;              // slant range, azimuth, elevation of the sonde
};

class Flight {
public:
  // Throws std::invalid_argument for rates that are not positive, a burst
  // height not above the station, a flight longer than a day, or a station
  // height that is not the sounding's.
  explicit Flight(const FlightSettings &settings);

  const FlightSettings &settings() const { return settings_; }
  const Atmosphere &atmosphere() const { return atmosphere_; }

  double burstTime() const { return burstTime_; } // s from launch to burst
  double duration() const { return duration_; }   // s from launch to burst, or to landing

  double heightAt(double time) const;
  // The state at `time`, clamped to [0, duration()] (a NaN counts as 0).
  // At launch the sonde is at the radar (range 0); the angles then show
  // where it is heading.
  SondeState at(double time) const;

private:
  Drift positionAt(double time) const;

  FlightSettings settings_;
  Atmosphere atmosphere_;
  double burstTime_ = 0;
  double duration_ = 0;
  std::vector<Drift> track_; // position at every whole second
};

} // namespace flightmodel
