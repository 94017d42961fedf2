/*
 * Flight checks its settings, builds the atmosphere, derives burst time and duration, then
 * integrates a per-second horizontal drift track once. Each at(t) clamps the time, takes height
 * from the linear ascent and descent, reads the atmosphere there, adds sun heating of the sensor
 * when a launch site is given, interpolates the track and computes the radar view.
 */
#include "flightmodel/flight.h"

#include "flightmodel/radiation.h"
#include "flightmodel/sun.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace flightmodel {

namespace {
constexpr double kLongestFlight = 86400; // s; the drift track is kept per second

// A sounding fixes its own ground height, so the station height must match it within 0.5 m.
Atmosphere atmosphereOf(const FlightSettings &settings) {
  if (!settings.sounding)
    return Atmosphere(settings.atmosphere, settings.stationHeight, settings.groundWind);
  if (std::abs(settings.sounding->stationHeight() - settings.stationHeight) > 0.5)
    throw std::invalid_argument("the station height must be the sounding's");
  return Atmosphere(*settings.sounding, settings.groundWind);
}
} // namespace

Flight::Flight(const FlightSettings &settings) : settings_(settings), atmosphere_(atmosphereOf(settings)) {
  if (!(settings.ascentRate > 0))
    throw std::invalid_argument("ascent rate must be above 0 m/s");
  if (!(settings.descentRate >= 0))
    throw std::invalid_argument("descent rate must not be negative");
  if (!(settings.burstHeight > settings.stationHeight))
    throw std::invalid_argument("burst height must be above the station");
  // Burst 32000 m, station 187 m, ascent 5 m/s gives 6362.6 s; a 10 m/s descent adds 3181.3 s.
  // Both must be set before the track loop, since heightAt reads them.
  burstTime_ = (settings.burstHeight - settings.stationHeight) / settings.ascentRate;
  duration_ = burstTime_;
  if (settings.descentRate > 0)
    duration_ += (settings.burstHeight - settings.stationHeight) / settings.descentRate;
  // The negated test also catches NaN; the cap bounds the track, which keeps one entry per second.
  if (!(duration_ <= kLongestFlight))
    throw std::invalid_argument("the flight would last longer than a day");

  // The sonde moves with the wind; integrate its drift second by second with
  // the wind at the middle of each second (exact for winds linear in time).
  auto seconds = static_cast<std::size_t>(std::ceil(duration_)) + 1;
  track_.reserve(seconds);
  Drift position;
  track_.push_back(position);
  for (std::size_t i = 1; i < seconds; ++i) {
    Drift wind = atmosphere_.drift(heightAt(static_cast<double>(i) - 0.5));
    position.east += wind.east;
    position.north += wind.north;
    track_.push_back(position);
  }
}

namespace {
// Times outside the flight (and a time that is not a number) mean its ends.
double within(double time, double duration) {
  return time > 0 ? std::min(time, duration) : 0.0;
}
} // namespace

double Flight::heightAt(double time) const {
  time = within(time, duration_);
  // With no descent the clamp keeps time at burstTime_, so the descent line is never used.
  if (time <= burstTime_)
    return settings_.stationHeight + settings_.ascentRate * time;
  return settings_.burstHeight - settings_.descentRate * (time - burstTime_);
}

// Linear between whole seconds; at and after the last entry the position stays there.
Drift Flight::positionAt(double time) const {
  double whole = std::floor(time);
  auto i = static_cast<std::size_t>(whole);
  if (i + 1 >= track_.size())
    return track_.back();
  double f = time - whole;
  return {track_[i].east + f * (track_[i + 1].east - track_[i].east),
          track_[i].north + f * (track_[i + 1].north - track_[i].north)};
}

SondeState Flight::at(double time) const {
  SondeState s;
  s.time = within(time, duration_);
  s.height = heightAt(s.time);
  s.pressure = atmosphere_.pressure(s.height);
  s.temperature = atmosphere_.temperature(s.height);
  s.humidity = atmosphere_.humidity(s.height);
  // Equals the air temperature unless a launch site is given.
  s.sensorTemperature = s.temperature;
  if (settings_.site) {
    const LaunchSite &site = *settings_.site;
    s.sunElevation = sunElevation(double(site.launch) + s.time, site.latitude, site.longitude);
    s.sensorTemperature += sensorHeating(s.height, s.sunElevation);
  }
  s.wind = atmosphere_.wind(s.height);
  Drift position = positionAt(s.time);
  s.east = position.east;
  s.north = position.north;
  s.radar = radarView(s.east, s.north, s.height, settings_.stationHeight);
  // Range 0 only when the sonde is at the radar; the view toward where it drifts and climbs in one
  // second gives a defined direction.
  if (s.radar.slantRange == 0) {
    // At the radar itself: the antenna looks where the sonde is going.
    Drift wind = atmosphere_.drift(s.height);
    RadarView heading = radarView(wind.east, wind.north, s.height + settings_.ascentRate, s.height);
    s.radar.azimuth = heading.azimuth;
    s.radar.elevation = heading.elevation;
  }
  return s;
}

} // namespace flightmodel
