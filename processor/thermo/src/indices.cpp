#include "thermo/indices.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace thermo {

namespace {

bool hasPT(const Level &l) {
  return isKnown(l.pressure) && l.pressure > 0 && isKnown(l.temperature);
}
bool hasPTD(const Level &l) {
  return hasPT(l) && isKnown(l.dewPoint);
}

// Index of the first level with pressure and temperature: the ground as the parcels see it.
std::ptrdiff_t groundIndex(const Sounding &s) {
  const auto it = std::find_if(s.levels.begin(), s.levels.end(), hasPT);
  return it == s.levels.end() ? -1 : it - s.levels.begin();
}

// A member of the level at pressure p, linear in ln p between the two levels around it.
double valueAt(const Sounding &s, double p, double Level::*member) {
  const Level *below = nullptr;
  for (const Level &l : s.levels) {
    if (!isKnown(l.pressure) || !isKnown(l.*member)) {
      continue;
    }
    if (l.pressure == p) {
      return l.*member;
    }
    if (l.pressure > p) {
      below = &l;
    } else if (below) {
      const double f = std::log(below->pressure / p) / std::log(below->pressure / l.pressure);
      return below->*member + (l.*member - below->*member) * f;
    } else {
      return kMissing;
    }
  }
  return kMissing;
}

// The parcel's temperature at p, for the indices read at one pressure.
double parcelTemperatureAt(const Parcel &parcel, double p) {
  if (!isKnown(parcel.pressure) || !isKnown(parcel.temperature)) {
    return kMissing;
  }
  const Lcl lcl = liftingCondensationLevel(parcel.pressure, parcel.temperature, parcel.dewPoint);
  if (!isKnown(lcl.pressure) || p >= lcl.pressure) {
    return temperatureOnDryAdiabat(p, potentialTemperature(parcel.pressure, parcel.temperature));
  }
  return temperatureOnPseudoAdiabat(lcl.pressure, lcl.temperature, p);
}

ParcelIndices parcelIndices(const Parcel &parcel, std::size_t start, const std::vector<double> &pressures,
                            const std::vector<double> &envTv) {
  ParcelIndices out;
  out.start = parcel;
  if (!isKnown(parcel.pressure)) {
    return out;
  }
  const ParcelPath path = liftParcel(parcel, pressures);
  out.lcl = path.lcl;
  out.areas = parcelAreas(pressures, envTv, path.virtualTemperature, start, path.lcl.pressure);
  return out;
}

// The heights where the temperature crosses `value`, read in x = height. With
// a dead band of `band` K a crossing counts only once the temperature has
// left the band on the other side, so sensor noise around the value gives one
// crossing, at the last place the broken line passed the value.
std::vector<double> crossings(const Sounding &s, double value, double band) {
  std::vector<double> out;
  int side = 0; // +1 warmer, -1 colder, 0 not yet known
  double lastCrossing = kMissing;
  const Level *prev = nullptr;
  for (const Level &l : s.levels) {
    if (!isKnown(l.height) || !isKnown(l.temperature)) {
      continue;
    }
    if (prev && (prev->temperature > value) != (l.temperature > value) && l.height != prev->height) {
      lastCrossing = prev->height + (l.height - prev->height) * (value - prev->temperature) /
                                        (l.temperature - prev->temperature);
    }
    const int now = l.temperature > value + band ? 1 : (l.temperature < value - band ? -1 : 0);
    if (now != 0) {
      if (side != 0 && now != side && isKnown(lastCrossing)) {
        out.push_back(lastCrossing);
      }
      side = now;
    }
    prev = &l;
  }
  return out;
}

// The lowest height where the temperature falls to `value` from above.
double firstFallTo(const Sounding &s, double value) {
  const Level *prev = nullptr;
  for (const Level &l : s.levels) {
    if (!isKnown(l.height) || !isKnown(l.temperature)) {
      continue;
    }
    if (prev && prev->temperature > value && l.temperature <= value) {
      return prev->height +
             (l.height - prev->height) * (value - prev->temperature) / (l.temperature - prev->temperature);
    }
    prev = &l;
  }
  return kMissing;
}

struct Vector {
  double u, v;
};

double bulkShear(const Sounding &s, double depth) {
  std::vector<std::pair<double, Vector>> w;
  for (const WindLevel &l : s.winds) {
    if (isKnown(l.height) && isKnown(l.direction) && isKnown(l.speed) &&
        (w.empty() || l.height > w.back().first)) {
      const double a = l.direction * M_PI / 180.0;
      w.push_back({l.height, {-l.speed * std::sin(a), -l.speed * std::cos(a)}});
    }
  }
  if (w.size() < 2) {
    return kMissing;
  }
  const double top = w.front().first + depth;
  for (std::size_t k = 1; k < w.size(); ++k) {
    if (w[k].first >= top) {
      const auto &[h0, a] = w[k - 1];
      const auto &[h1, b] = w[k];
      const double f = (top - h0) / (h1 - h0);
      const Vector at{a.u + (b.u - a.u) * f, a.v + (b.v - a.v) * f};
      return std::hypot(at.u - w.front().second.u, at.v - w.front().second.v);
    }
  }
  return kMissing;
}

double precipitableWater(const Sounding &s) {
  double sum = 0;
  const Level *prev = nullptr;
  double qPrev = 0;
  for (const Level &l : s.levels) {
    if (!hasPTD(l) || (prev && !(l.pressure < prev->pressure))) {
      continue;
    }
    const double r = saturationMixingRatio(l.pressure, std::min(l.dewPoint, l.temperature));
    const double q = r / (1 + r);
    if (prev) {
      sum += 0.5 * (q + qPrev) * (prev->pressure - l.pressure);
    }
    prev = &l;
    qPrev = q;
  }
  // kg/m² of water is mm; pressures in hPa.
  return prev ? sum * 100.0 / kGravity : kMissing;
}

} // namespace

Parcel surfaceParcel(const Sounding &s) {
  const std::ptrdiff_t g = groundIndex(s);
  if (g < 0) {
    return {};
  }
  const Level &l = s.levels[static_cast<std::size_t>(g)];
  return {l.pressure, l.temperature, l.dewPoint};
}

Parcel mixedLayerParcel(const Sounding &s) {
  const std::ptrdiff_t g = groundIndex(s);
  if (g < 0) {
    return {};
  }
  const double ps = s.levels[static_cast<std::size_t>(g)].pressure;
  const double top = ps - kMixedLayerDepth;
  // Means weighted by pressure thickness (trapezoids) over the levels that
  // have the value; the layer's top is where the data reach it.
  struct Mean {
    double sum = 0, weight = 0, p = kMissing, v = 0;
    void add(double pressure, double value) {
      if (isKnown(p) && pressure < p) {
        sum += 0.5 * (value + v) * (p - pressure);
        weight += p - pressure;
      }
      if (!isKnown(p) || pressure < p) {
        p = pressure;
        v = value;
      }
    }
    double mean() const { return weight > 0 ? sum / weight : (isKnown(p) ? v : kMissing); }
  } theta, mixing;
  for (std::size_t i = static_cast<std::size_t>(g); i < s.levels.size(); ++i) {
    const Level &l = s.levels[i];
    if (!hasPT(l) || l.pressure < top) {
      continue;
    }
    theta.add(l.pressure, potentialTemperature(l.pressure, l.temperature));
    if (isKnown(l.dewPoint)) {
      mixing.add(l.pressure, saturationMixingRatio(l.pressure, std::min(l.dewPoint, l.temperature)));
    }
  }
  const double t = temperatureOnDryAdiabat(ps, theta.mean());
  const double r = mixing.mean();
  return {ps, t, isKnown(r) ? std::min(t, dewPointFromMixingRatio(ps, r)) : kMissing};
}

Parcel mostUnstableParcel(const Sounding &s) {
  const std::ptrdiff_t g = groundIndex(s);
  if (g < 0) {
    return {};
  }
  const double top = s.levels[static_cast<std::size_t>(g)].pressure - kMostUnstableDepth;
  Parcel best;
  double bestThetaE = -1;
  for (std::size_t i = static_cast<std::size_t>(g); i < s.levels.size(); ++i) {
    const Level &l = s.levels[i];
    if (!hasPTD(l) || l.pressure < top) {
      continue;
    }
    const double te =
        equivalentPotentialTemperature(l.pressure, l.temperature, std::min(l.dewPoint, l.temperature));
    if (te > bestThetaE) {
      bestThetaE = te;
      best = {l.pressure, l.temperature, l.dewPoint};
    }
  }
  // Without any humidity the air is dry and the surface parcel is the one.
  return isKnown(best.pressure) ? best : surfaceParcel(s);
}

std::vector<double> environmentVirtualTemperatures(const Sounding &s) {
  const std::size_t n = s.levels.size();
  std::vector<double> r(n, kMissing);
  std::ptrdiff_t lastKnown = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const Level &l = s.levels[i];
    if (hasPTD(l)) {
      r[i] = saturationMixingRatio(l.pressure, std::min(l.dewPoint, l.temperature));
      // Fill the gap since the last known level, linear in ln p.
      if (lastKnown >= 0 && static_cast<std::size_t>(lastKnown) + 1 < i) {
        const Level &a = s.levels[static_cast<std::size_t>(lastKnown)];
        const double ra = r[static_cast<std::size_t>(lastKnown)];
        for (std::size_t k = static_cast<std::size_t>(lastKnown) + 1; k < i; ++k) {
          const double p = s.levels[k].pressure;
          if (isKnown(p) && p > 0 && a.pressure != l.pressure) {
            r[k] = ra + (r[i] - ra) * std::log(a.pressure / p) / std::log(a.pressure / l.pressure);
          }
        }
      } else if (lastKnown < 0) {
        for (std::size_t k = 0; k < i; ++k) {
          r[k] = r[i];
        }
      }
      lastKnown = static_cast<std::ptrdiff_t>(i);
    }
  }
  std::vector<double> tv(n, kMissing);
  for (std::size_t i = 0; i < n; ++i) {
    const Level &l = s.levels[i];
    if (hasPT(l)) {
      tv[i] = virtualTemperature(l.temperature + kKelvin, isKnown(r[i]) ? std::max(r[i], 0.0) : 0.0);
    }
  }
  return tv;
}

double temperatureAt(const Sounding &s, double p) {
  return valueAt(s, p, &Level::temperature);
}

double dewPointAt(const Sounding &s, double p) {
  return valueAt(s, p, &Level::dewPoint);
}

StabilityIndices computeIndices(const Sounding &s) {
  StabilityIndices out;
  std::vector<double> pressures(s.levels.size());
  for (std::size_t i = 0; i < s.levels.size(); ++i) {
    pressures[i] = s.levels[i].pressure;
  }
  const std::vector<double> envTv = environmentVirtualTemperatures(s);
  const std::ptrdiff_t g = groundIndex(s);
  if (g >= 0) {
    const auto ground = static_cast<std::size_t>(g);
    out.surfaceBased = parcelIndices(surfaceParcel(s), ground, pressures, envTv);
    const Parcel ml = mixedLayerParcel(s);
    out.mixedLayer = parcelIndices(ml, ground, pressures, envTv);
    const Parcel mu = mostUnstableParcel(s);
    std::size_t muStart = ground;
    while (muStart < s.levels.size() && s.levels[muStart].pressure != mu.pressure) {
      ++muStart;
    }
    out.mostUnstable = parcelIndices(mu, muStart, pressures, envTv);

    const double t500 = temperatureAt(s, 500);
    if (isKnown(t500)) {
      const double tp = parcelTemperatureAt(ml, 500);
      out.liftedIndex = isKnown(tp) ? t500 - tp : kMissing;
    }
  }
  const double t850 = temperatureAt(s, 850), td850 = dewPointAt(s, 850);
  const double t700 = temperatureAt(s, 700), td700 = dewPointAt(s, 700);
  const double t500 = temperatureAt(s, 500);
  if (isKnown(t850) && isKnown(td850) && isKnown(t500)) {
    const double tp = parcelTemperatureAt({850, t850, std::min(td850, t850)}, 500);
    out.showalter = isKnown(tp) ? t500 - tp : kMissing;
    out.totalTotals = t850 + td850 - 2 * t500;
    if (isKnown(t700) && isKnown(td700)) {
      out.kIndex = (t850 - t500) + td850 - (t700 - td700);
    }
  }
  out.precipitableWater = precipitableWater(s);
  out.freezingLevels = crossings(s, 0.0, 0.1);
  out.levelMinus10 = firstFallTo(s, -10);
  out.levelMinus20 = firstFallTo(s, -20);
  out.shear01 = bulkShear(s, 1000);
  out.shear06 = bulkShear(s, 6000);
  out.tropopauses = s.tropopauses;
  out.maximumWinds = s.maximumWinds;
  return out;
}

} // namespace thermo
