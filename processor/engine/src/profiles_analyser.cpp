#include "engine/profiles_analyser.h"

#include "engine/debug_output.h"
#include "engine/exceptions.h"
#include "engine/meteo.h"
#include "engine/missing.h"
#include "engine/series.h"
#include "engine/standard_pressures.h"
#include "engine/sun.h"
#include "engine/temperature_radiation_error.h"

#include <algorithm>
#include <cmath>

namespace zuf {

namespace {
constexpr int kTrace = 13;
#define ANALYSER_TRACE(text) ZUF_TRACE(TDiagGroup::profilesAnalyser(), kTrace, text)

constexpr double kMaxAscentRate = 10; // m/s

// Keeps the elements of v whose flag in keep is set.
void compact(std::vector<float> &v, const std::vector<bool> &keep) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < v.size() && i < keep.size(); ++i) {
    if (keep[i]) {
      v[out++] = v[i];
    }
  }
  v.resize(out);
}
} // namespace

ProfilesAnalyser::ProfilesAnalyser(std::unique_ptr<FlightDataCollector> collector)
    : collector_(collector ? std::move(collector) : std::make_unique<FlightDataCollector>()) {
  ANALYSER_TRACE("Constucting ProfilesAnalyser...");
  calculateCartesianCoordinates();
  ANALYSER_TRACE("Constucting ProfilesAnalyser done.");
}

ProfilesAnalyser::ProfilesAnalyser(const FlightDataCollector &collector)
    : ProfilesAnalyser(std::make_unique<FlightDataCollector>(collector)) {}

ProfilesAnalyser::~ProfilesAnalyser() {
  ANALYSER_TRACE("Destucting ProfilesAnalyser...");
  probeProfile_.reset();
  windProfile_.reset();
  collector_.reset();
  ANALYSER_TRACE("Destucting ProfilesAnalyser done.");
}

void ProfilesAnalyser::calculateCartesianCoordinates() {
  ANALYSER_TRACE("ProfilesAnalyser::calculateCartesianCoordinates() entering...");
  const auto &c = *collector_;
  times_ = c.coordinateTimes();
  ranges_ = c.ranges();
  const std::size_t n = std::min({times_.size(), ranges_.size(), c.elevations().size(), c.azimuths().size()});
  heights_.assign(n, 0);
  xs_.assign(n, 0);
  ys_.assign(n, 0);
  if (n > 0) {
    // The first sample is at the station: the profile starts at the station height.
    const double base = c.info().stationHeight - heightFromSlantRange(ranges_[0], 0, c.elevations()[0]);
    for (std::size_t i = 0; i < n; ++i) {
      const double r = ranges_[i];
      const double e = c.elevations()[i];
      const double a = c.azimuths()[i];
      heights_[i] = static_cast<float>(heightFromSlantRange(r, base, e));
      xs_[i] = static_cast<float>(r * std::cos(e) * std::cos(a));
      ys_[i] = static_cast<float>(r * std::cos(e) * std::sin(a));
    }
  }
  truncateTrack(n);
  ANALYSER_TRACE("ProfilesAnalyser::calculateCartesianCoordinates() leaving...");
}

void ProfilesAnalyser::truncateTrack(std::size_t n) {
  for (auto *v : {&ranges_, &heights_, &xs_, &ys_, &times_}) {
    if (v->size() > n) {
      v->resize(n);
    }
  }
}

void ProfilesAnalyser::validateProfile() {
  ANALYSER_TRACE("ProfilesAnalyser::validateProfile() entering...");
  auto &c = *collector_;
  for (float &u : c.humidities()) {
    if (u < 0 || u > 100) {
      u = kMissing;
    }
  }

  // Temperatures outside ±90 °C (the 999.9 mark among them) remove the sample.
  const std::size_t m = std::min({c.temperatures().size(), c.humidities().size(), c.probeTimes().size()});
  std::vector<bool> keepProbe(m);
  for (std::size_t i = 0; i < m; ++i) {
    const float t = c.temperatures()[i];
    keepProbe[i] = !(t < -90 || t > 90);
  }
  compact(c.temperatures(), keepProbe);
  compact(c.humidities(), keepProbe);
  compact(c.probeTimes(), keepProbe);

  // Each point must rise from the last kept one, by at most 10 m/s.
  const std::size_t n = times_.size();
  std::vector<bool> keep(n, true);
  std::size_t prev = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const double dt = static_cast<double>(times_[i]) - times_[prev];
    const double rate = dt > 0 ? (static_cast<double>(heights_[i]) - heights_[prev]) / dt : 0;
    if (!(rate > 0) || rate > kMaxAscentRate) {
      keep[i] = false;
    } else {
      prev = i;
    }
  }
  for (auto *v : {&ranges_, &heights_, &xs_, &ys_, &times_}) {
    compact(*v, keep);
  }
  ANALYSER_TRACE("ProfilesAnalyser::validateProfile() leaving...");
}

void ProfilesAnalyser::syncronizeProbeDataAndCoordinatesEnds() {
  ANALYSER_TRACE("ProfilesAnalyser::syncronizeProbeDataAndCoordinatesEnds() entering...");
  auto &c = *collector_;
  auto &pt = c.probeTimes();
  auto &ct = times_;
  if ((ct.size() < 2 && pt.size() < 2) || ct.empty() || pt.empty()) {
    ANALYSER_TRACE("ProfilesAnalyser::syncronizeProbeDataAndCoordinatesEnds() leaving 1...");
    return;
  }
  const float probeLast = pt.back();
  const float coordLast = ct.back();
  if (probeLast < coordLast) {
    // The radar ran longer: cut the track back to the radiosonde's last time.
    if (ct.size() < 2) {
      ANALYSER_TRACE("ProfilesAnalyser::syncronizeProbeDataAndCoordinatesEnds() leaving 2...");
      return;
    }
    while (ct.size() >= 2 && probeLast < ct[ct.size() - 2]) {
      ct.pop_back();
    }
    truncateTrack(ct.size());
    const std::size_t n = ct.size();
    if (n >= 2) {
      if (probeLast == ct[n - 2]) {
        truncateTrack(n - 1);
      } else {
        const double k =
            (static_cast<double>(probeLast) - ct[n - 2]) / (static_cast<double>(ct[n - 1]) - ct[n - 2]);
        ct[n - 1] = probeLast;
        for (auto *v : {&ranges_, &heights_, &xs_, &ys_}) {
          auto &s = *v;
          s[n - 1] = static_cast<float>(s[n - 2] + (static_cast<double>(s[n - 1]) - s[n - 2]) * k);
        }
      }
    }
  } else if (probeLast > coordLast) {
    // The radiosonde ran longer: cut its samples back to the radar's last time.
    if (pt.size() < 2) {
      ANALYSER_TRACE("ProfilesAnalyser::syncronizeProbeDataAndCoordinatesEnds() leaving 3...");
      return;
    }
    auto &temps = c.temperatures();
    auto &hums = c.humidities();
    const auto pop = [&] {
      pt.pop_back();
      temps.resize(std::min(temps.size(), pt.size()));
      hums.resize(std::min(hums.size(), pt.size()));
    };
    while (pt.size() >= 2 && pt[pt.size() - 2] > coordLast) {
      pop();
    }
    const std::size_t m = pt.size();
    if (m >= 2 && m <= temps.size() && m <= hums.size()) {
      if (pt[m - 2] == coordLast) {
        pop();
      } else {
        const double k =
            (static_cast<double>(coordLast) - pt[m - 2]) / (static_cast<double>(pt[m - 1]) - pt[m - 2]);
        pt[m - 1] = coordLast;
        for (auto *v : {&temps, &hums}) {
          auto &s = *v;
          if (isValid(s[m - 2]) && isValid(s[m - 1])) {
            s[m - 1] = static_cast<float>(s[m - 2] + (static_cast<double>(s[m - 1]) - s[m - 2]) * k);
          }
        }
      }
    }
  }
  ANALYSER_TRACE("ProfilesAnalyser::syncronizeProbeDataAndCoordinatesEnds() leaving...");
}

void ProfilesAnalyser::prepare() {
  if (!validated_) {
    validateProfile();
    syncronizeProbeDataAndCoordinatesEnds();
    validated_ = true;
  }
}

void ProfilesAnalyser::setProfiles(std::unique_ptr<WindProfile> wind,
                                   std::unique_ptr<ProbeDataProfile> probe) {
  windProfile_ = std::move(wind);
  probeProfile_ = std::move(probe);
}

const ProbeDataProfile &ProfilesAnalyser::calculateProbeDataProfile() {
  ANALYSER_TRACE("ProfilesAnalyser::calculateProbeDataProfile() entering...");
  if (probeProfile_) {
    ANALYSER_TRACE("ProfilesAnalyser::calculateProbeDataProfile() profile exists leaving...");
    return *probeProfile_;
  }
  prepare();
  const auto &c = *collector_;
  std::vector<float> heights = resampleAt(times_, heights_, c.probeTimes());
  std::vector<float> temperatures = c.temperatures();
  std::vector<float> humidities = c.humidities();
  std::vector<float> times = c.probeTimes();
  const std::size_t m = std::min({heights.size(), temperatures.size(), humidities.size(), times.size()});
  heights.resize(m);
  temperatures.resize(m);
  humidities.resize(m);
  times.resize(m);
  ProbeDataProfile::applyLapseRateFilter(heights, temperatures, humidities, &times);

  // Each sample is corrected for the sun as it stood over the station when the
  // sample was taken: a morning or evening sun moves by degrees in an ascent.
  const FlightInfo &info = c.info();
  std::vector<double> sun(m);
  for (std::size_t i = 0; i < times.size(); ++i) {
    sun[i] = sunElevation(info.stationLongitude, 0, info.stationLatitude, 0, info.startYear, info.startMonth,
                          info.startDay, info.startHour, info.startMinute, times[i]);
  }
  sun.resize(times.size());
  const TemperatureRadiationError radiation(heights, temperatures, sun);
  probeProfile_ = std::make_unique<ProbeDataProfile>(std::move(heights), radiation.corrected(),
                                                     std::move(humidities), info.groundPressure);
  ANALYSER_TRACE("ProfilesAnalyser::calculateProbeDataProfile() leaving...");
  return *probeProfile_;
}

const WindProfile &ProfilesAnalyser::calculateWindProfile() {
  ANALYSER_TRACE("ProfilesAnalyser::calculateWindProfile() entering...");
  if (windProfile_) {
    ANALYSER_TRACE("ProfilesAnalyser::calculateWindProfile() profile exists leaving...");
    return *windProfile_;
  }
  prepare();
  const double split = calculateProbeDataProfile().heightAtPressure(k100hPa);
  const FlightInfo &info = collector_->info();
  windProfile_ =
      std::make_unique<WindProfile>(track(), info.groundWindDirection, info.groundWindSpeed, split);
  ANALYSER_TRACE("ProfilesAnalyser::calculateWindProfile() leaving...");
  return *windProfile_;
}

double ProfilesAnalyser::getMaximumXError(const std::vector<float> &heights, const std::vector<float> &values,
                                          std::size_t i0, std::size_t i1, std::size_t &worst) {
  if (i0 >= heights.size() || i1 >= heights.size() || i0 >= values.size() || i1 >= values.size()) {
    throw ZufException("ProfilesAnalyser::getMaximumXError: index out of range");
  }
  const double h0 = heights[i0], h1 = heights[i1];
  if (h0 == h1) {
    throw ZufException("ProfilesAnalyser::getMaximumXError: Horisontal line is not supported");
  }
  const double v0 = values[i0];
  const double slope = (static_cast<double>(values[i1]) - v0) / (h1 - h0);
  double largest = 0;
  worst = i1;
  for (std::size_t i = i0 + 1; i < i1; ++i) {
    if (!isValid(values[i])) {
      continue;
    }
    const double deviation = std::fabs(values[i] - v0 - (heights[i] - h0) * slope);
    if (deviation > largest) {
      largest = deviation;
      worst = i;
    }
  }
  return largest;
}

} // namespace zuf
