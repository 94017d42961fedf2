#include "bufr/sounding_levels.h"

#include "bufr/radar_displacement.h"
#include "engine/meteo.h"
#include "engine/series.h"
#include "engine/standard_pressures.h"
#include "telegrams/kn4_telegramm_creator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zuf {

namespace {

constexpr int kNoPoint = -1;
// m, the widest gap the profiles' own look-ups bridge.
constexpr double kLookupGap = 1000;

// A height the report holds, before its values are looked up.
struct Candidate {
  float height;
  std::uint32_t flags;
  double pressure; // the standard pressure of a standard level, else missing
  int point;       // index of the probe profile point at this height, or kNoPoint
};

void addHeights(std::vector<Candidate> &out, const std::vector<float> &heights, std::uint32_t flag,
                const ProbeDataProfile &probe) {
  for (float h : heights) {
    // The telegram leaves out a level whose pressure cannot be given.
    if (isValid(h) && isValid(probe.pressureAt(h))) {
      out.push_back({h, flag, kMissing, kNoPoint});
    }
  }
}

void addMaximumWinds(std::vector<Candidate> &out, const MaximalWindLevels &levels, double bottom,
                     double top) {
  for (std::size_t i = 0; i < levels.count(); ++i) {
    const double p = levels.pressures()[i];
    if (isValid(levels.heights()[i]) && isValid(p) && p >= top && p < bottom) {
      out.push_back({levels.heights()[i], kMaximumWindLevel, kMissing, kNoPoint});
    }
  }
}

// Time since launch and drift from the station of points at the given
// heights, along the radar track (which rises strictly).
struct Placement {
  std::vector<float> times;
  std::vector<double> dLat, dLon;
};

Placement placeAlongTrack(const ProfilesAnalyser &analyser, const std::vector<float> &heights) {
  Placement p;
  p.times = resampleAt(analyser.heights(), analyser.times(), heights);
  std::vector<float> north(analyser.times().size()), east(analyser.times().size());
  for (std::size_t i = 0; i < north.size(); ++i) {
    const GroundOffset g = groundOffset(analyser.xs()[i], analyser.ys()[i], analyser.heights()[i]);
    north[i] = static_cast<float>(g.north);
    east[i] = static_cast<float>(g.east);
  }
  const std::vector<float> norths = resampleAt(analyser.times(), north, p.times);
  const std::vector<float> easts = resampleAt(analyser.times(), east, p.times);
  const double latitude = analyser.collector().info().stationLatitude;
  p.dLat.assign(heights.size(), kMissing);
  p.dLon.assign(heights.size(), kMissing);
  for (std::size_t n = 0; n < heights.size(); ++n) {
    if (isValid(norths[n]) && isValid(easts[n])) {
      const Displacement d = displacementFrom(latitude, {norths[n], easts[n]});
      p.dLat[n] = d.latitude;
      p.dLon[n] = d.longitude;
    }
  }
  return p;
}

// As ProbeDataProfile::dewPointDepressionAt from the looked-up temperature and humidity.
double dewPointDepressionOf(double t, double u) {
  if (!isValid(t) || !isValid(u)) {
    return kMissing;
  }
  const float d = static_cast<float>(dewPointDepression(t, u));
  return (d >= 0 && d <= 49) ? d : kMissing;
}

// As WindProfile::directionAt from the looked-up unwrapped direction.
double directionOf(double unwrapped) {
  if (!isValid(unwrapped)) {
    return kMissing;
  }
  const double r = std::fmod(unwrapped, 360.0);
  return r < 0 ? r + 360 : r;
}

// The pressure a standard level is reported with: 100 hPa, not the 99.95 the split uses.
double reportedStandardPressure(std::size_t k) {
  const double p = StandardLevels::pressure(k);
  return p == k100hPa ? 100.0 : p;
}

} // namespace

std::vector<SoundingLevel> soundingLevels(KN4TelegrammCreator &flight) {
  ProfilesAnalyser &analyser = flight.analyser();
  const WindProfile &wind = analyser.calculateWindProfile();
  const ProbeDataProfile &probe = analyser.calculateProbeDataProfile();
  const std::vector<float> &H = probe.heights();

  std::vector<Candidate> candidates;
  candidates.reserve(H.size() + 64);
  for (std::size_t i = 0; i < H.size(); ++i) {
    if (isValid(H[i])) {
      candidates.push_back({H[i], i == 0 ? kSurfaceLevel : 0u, kMissing, static_cast<int>(i)});
    }
  }
  const StandardLevels &standard = flight.standardLevels();
  std::vector<std::size_t> standardWithoutHeight;
  for (std::size_t k = 0; k < standard.count(); ++k) {
    if (isValid(standard.heights()[k])) {
      candidates.push_back({standard.heights()[k], kStandardLevel, reportedStandardPressure(k), kNoPoint});
    } else {
      standardWithoutHeight.push_back(k);
    }
  }
  for (float h : flight.tropopauses().heights()) {
    const double p = isValid(h) ? probe.pressureAt(h) : kMissing;
    if (isValid(p) && p < 1000) {
      candidates.push_back({h, kTropopauseLevel, kMissing, kNoPoint});
    }
  }
  addMaximumWinds(candidates, flight.lowerMaxWinds(), 1000, k100hPa);
  addMaximumWinds(candidates, flight.upperMaxWinds(), k100hPa, 0);
  addHeights(candidates, flight.temperaturePoints().selectedHeights(), kSignificantTemperatureLevel, probe);
  addHeights(candidates, flight.humidityPoints().selectedHeights(), kSignificantHumidityLevel, probe);
  addHeights(candidates, flight.windDirectionPoints().selectedHeights(), kSignificantWindLevel, probe);
  addHeights(candidates, flight.windSpeedPoints().selectedHeights(), kSignificantWindLevel, probe);

  // One level per height, with every reason it is there.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate &a, const Candidate &b) { return a.height < b.height; });
  std::vector<Candidate> merged;
  merged.reserve(candidates.size());
  for (const Candidate &c : candidates) {
    if (!merged.empty() && merged.back().height == c.height) {
      Candidate &m = merged.back();
      m.flags |= c.flags;
      if (isValid(c.pressure)) {
        m.pressure = c.pressure;
      }
      if (c.point != kNoPoint) {
        m.point = c.point;
      }
    } else {
      merged.push_back(c);
    }
  }

  std::vector<float> heights;
  heights.reserve(merged.size());
  for (const Candidate &c : merged) {
    heights.push_back(c.height);
  }
  const Placement place = placeAlongTrack(analyser, heights);

  // The profiles' temperatureAt, humidityAt, directionAt and speedAt, each in
  // one pass over the ascending levels instead of a search per level.
  AscendingLookup temperatureAt(H, probe.temperatures(), kLookupGap);
  AscendingLookup humidityAt(H, probe.humidities(), kLookupGap);
  const std::vector<float> directions = unwrapDirections(wind.directions());
  AscendingLookup directionAt(wind.heights(), directions, kLookupGap);
  AscendingLookup speedAt(wind.heights(), wind.speeds(), kLookupGap);

  std::vector<SoundingLevel> levels;
  levels.reserve(merged.size() + standardWithoutHeight.size());
  for (std::size_t n = 0; n < merged.size(); ++n) {
    const Candidate &c = merged[n];
    SoundingLevel level;
    level.flags = c.flags;
    level.height = c.height;
    level.time = place.times[n];
    level.latitudeDisplacement = place.dLat[n];
    level.longitudeDisplacement = place.dLon[n];
    const double t = temperatureAt.at(c.height);
    if (c.point != kNoPoint) {
      // The profile's own point: its values as they stand.
      const auto i = static_cast<std::size_t>(c.point);
      level.temperature = probe.temperatures()[i];
      level.pressure = probe.pressures()[i];
    } else {
      level.temperature = t;
      level.pressure = probe.pressureAt(c.height);
    }
    if (isValid(c.pressure)) {
      level.pressure = c.pressure;
    }
    const double depression = dewPointDepressionOf(t, humidityAt.at(c.height));
    if (isValid(level.temperature) && isValid(depression)) {
      level.dewPoint = level.temperature - depression;
    }
    level.direction = directionOf(directionAt.at(c.height));
    level.speed = speedAt.at(c.height);
    levels.push_back(level);
  }

  // A standard level whose height is unknown still reports its pressure, in
  // pressure order among the others.
  for (std::size_t k : standardWithoutHeight) {
    SoundingLevel level;
    level.flags = kStandardLevel;
    level.pressure = reportedStandardPressure(k);
    const auto at = std::find_if(levels.begin(), levels.end(), [&](const SoundingLevel &l) {
      return isValid(l.pressure) && l.pressure < level.pressure;
    });
    levels.insert(at, level);
  }
  return levels;
}

std::vector<WindShearLevel> windShearLevels(KN4TelegrammCreator &flight) {
  // The shears the telegram writes: two in part A, one in part C, each behind its level.
  const struct {
    const MaximalWindLevels &set;
    double bottom, top;
    std::size_t limit;
  } parts[] = {{flight.lowerMaxWinds(), 1000, k100hPa, 2}, {flight.upperMaxWinds(), k100hPa, 0, 1}};
  std::vector<WindShearLevel> shears;
  std::vector<float> heights;
  for (const auto &part : parts) {
    const MaximalWindLevels &m = part.set;
    for (std::size_t k = 0; k < m.shearLevels().size() && k < m.shearBelow().size() &&
                            k < m.shearAbove().size() && k < part.limit;
         ++k) {
      const std::size_t i = m.shearLevels()[k];
      const double p = i < m.count() ? m.pressures()[i] : kMissing;
      if (!isValid(p) || !(p >= part.top && p < part.bottom)) {
        continue;
      }
      WindShearLevel s;
      s.pressure = p;
      s.below = m.shearBelow()[k];
      s.above = m.shearAbove()[k];
      shears.push_back(s);
      heights.push_back(m.heights()[i]);
    }
  }
  const Placement place = placeAlongTrack(flight.analyser(), heights);
  for (std::size_t n = 0; n < shears.size(); ++n) {
    shears[n].time = place.times[n];
    shears[n].latitudeDisplacement = place.dLat[n];
    shears[n].longitudeDisplacement = place.dLon[n];
  }
  return shears;
}

} // namespace zuf
