#include "thermo/parcel.h"

#include <algorithm>
#include <cmath>

namespace thermo {

double pseudoAdiabaticLapse(double p, double t) {
  const double tk = t + kKelvin;
  const double e = saturationVapourPressure(t);
  const double dedt = e * 17.67 * 243.5 / ((t + 243.5) * (t + 243.5));
  const double pd = p - e;
  const double r = kEpsilon * e / pd;
  const double latent = kLatentHeat0 - kLatentHeatSlope * t;
  const double drdt = kEpsilon * p / (pd * pd) * dedt;
  const double drdp = -r / pd;
  // (cpd + r cl) dlnT - Rd dln(p - e) + d(L r / T) = 0, solved for dT/dp.
  const double a = (kCpd + r * kCl) / tk + kRd * dedt / pd + latent / tk * drdt - r * kLatentHeatSlope / tk -
                   latent * r / (tk * tk);
  const double b = -kRd / pd + latent / tk * drdp;
  return -b / a;
}

namespace {

// dT/dln p.
double slope(double lnp, double t) {
  const double p = std::exp(lnp);
  return p * pseudoAdiabaticLapse(p, t);
}

double rk4(double lnp, double t, double h) {
  const double k1 = slope(lnp, t);
  const double k2 = slope(lnp + h / 2, t + h / 2 * k1);
  const double k3 = slope(lnp + h / 2, t + h / 2 * k2);
  const double k4 = slope(lnp + h, t + h * k3);
  return t + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
}

// Far above any sounding; the pseudo-adiabat is not followed beyond it.
constexpr double kTopPressure = 0.5;

} // namespace

double temperatureOnPseudoAdiabat(double p0, double t0, double p1) {
  if (!isKnown(p0) || !isKnown(t0) || !isKnown(p1) || p0 <= 0 || p1 <= 0) {
    return kMissing;
  }
  const double x0 = std::log(p0), x1 = std::log(p1);
  const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(x1 - x0) / kPseudoAdiabatStep)));
  const double h = (x1 - x0) / steps;
  double t = t0;
  for (int i = 0; i < steps; ++i) {
    t = rk4(x0 + i * h, t, h);
  }
  return t;
}

ParcelPath liftParcel(const Parcel &parcel, const std::vector<double> &pressures) {
  ParcelPath path;
  path.temperature.assign(pressures.size(), kMissing);
  path.virtualTemperature.assign(pressures.size(), kMissing);
  path.lcl = liftingCondensationLevel(parcel.pressure, parcel.temperature, parcel.dewPoint);
  if (!isKnown(parcel.pressure) || !isKnown(parcel.temperature)) {
    return path;
  }
  const double theta = potentialTemperature(parcel.pressure, parcel.temperature);
  const double r = isKnown(parcel.dewPoint)
                       ? saturationMixingRatio(parcel.pressure, std::min(parcel.dewPoint, parcel.temperature))
                       : 0.0;
  const bool saturates = isKnown(path.lcl.pressure);

  // The pseudo-adiabat once, on a grid of equal steps in ln p from the LCL up
  // to the lowest pressure asked for; the levels read it linearly.
  std::vector<double> grid;
  double x0 = 0;
  if (saturates) {
    double lowest = path.lcl.pressure;
    for (double p : pressures) {
      if (isKnown(p) && p > 0) {
        lowest = std::min(lowest, p);
      }
    }
    lowest = std::max(lowest, kTopPressure);
    x0 = std::log(path.lcl.pressure);
    const double x1 = std::log(lowest);
    const auto steps = static_cast<std::size_t>(std::ceil((x0 - x1) / kPseudoAdiabatStep));
    grid.reserve(steps + 1);
    grid.push_back(path.lcl.temperature);
    double t = path.lcl.temperature;
    for (std::size_t i = 0; i < steps; ++i) {
      t = rk4(x0 - static_cast<double>(i) * kPseudoAdiabatStep, t, -kPseudoAdiabatStep);
      grid.push_back(t);
    }
  }

  for (std::size_t i = 0; i < pressures.size(); ++i) {
    const double p = pressures[i];
    if (!isKnown(p) || p <= 0) {
      continue;
    }
    if (!saturates || p >= path.lcl.pressure) {
      const double t = temperatureOnDryAdiabat(p, theta);
      path.temperature[i] = t;
      path.virtualTemperature[i] = virtualTemperature(t + kKelvin, r);
      continue;
    }
    const double at = (x0 - std::log(p)) / kPseudoAdiabatStep;
    const auto k = std::min(static_cast<std::size_t>(at), grid.size() - 1);
    double t = grid[k];
    if (k + 1 < grid.size()) {
      t += (grid[k + 1] - grid[k]) * (at - static_cast<double>(k));
    }
    path.temperature[i] = t;
    path.virtualTemperature[i] = virtualTemperature(t + kKelvin, saturationMixingRatio(p, t));
  }
  return path;
}

namespace {

// The buoyancy as a broken line in x = ln(1000/p), which grows upward.
struct Node {
  double x;
  double b; // K
};

// Integral of max(b, 0) (positive) or min(b, 0) (negative) over the segment
// a-b clipped to [lo, hi].
double segmentArea(Node a, Node b, double lo, double hi, bool positive) {
  const double x0 = std::max(a.x, lo), x1 = std::min(b.x, hi);
  if (!(x1 > x0)) {
    return 0;
  }
  const auto at = [&](double x) { return a.b + (b.b - a.b) * (x - a.x) / (b.x - a.x); };
  double b0 = at(x0), b1 = at(x1);
  const auto keep = [&](double v) { return positive ? std::max(v, 0.0) : std::min(v, 0.0); };
  if ((b0 > 0) == (b1 > 0) || b0 == b1) {
    return 0.5 * (keep(b0) + keep(b1)) * (x1 - x0);
  }
  const double xz = x0 + (x1 - x0) * b0 / (b0 - b1);
  return 0.5 * keep(b0) * (xz - x0) + 0.5 * keep(b1) * (x1 - xz);
}

} // namespace

ParcelAreas parcelAreas(const std::vector<double> &pressures, const std::vector<double> &envTv,
                        const std::vector<double> &parcelTv, std::size_t start, double lclPressure) {
  ParcelAreas areas;
  std::vector<Node> nodes;
  nodes.reserve(pressures.size() > start ? pressures.size() - start : 0);
  for (std::size_t i = start; i < pressures.size(); ++i) {
    const double p = pressures[i];
    if (!isKnown(p) || !(p > 0) || !isKnown(envTv[i]) || !isKnown(parcelTv[i])) {
      continue;
    }
    const double x = std::log(1000.0 / p);
    if (!nodes.empty() && !(x > nodes.back().x)) {
      continue; // not above the last level used
    }
    nodes.push_back({x, parcelTv[i] - envTv[i]});
  }
  if (nodes.size() < 2 || !isKnown(lclPressure)) {
    return areas;
  }
  const double xLcl = std::log(1000.0 / lclPressure);
  if (xLcl > nodes.back().x) {
    return areas; // the parcel does not saturate within the sounding
  }
  const auto buoyancyAt = [&](double x) {
    if (x <= nodes.front().x) {
      return nodes.front().b;
    }
    for (std::size_t k = 1; k < nodes.size(); ++k) {
      if (x <= nodes[k].x) {
        const Node &a = nodes[k - 1], &b = nodes[k];
        return a.b + (b.b - a.b) * (x - a.x) / (b.x - a.x);
      }
    }
    return nodes.back().b;
  };
  const auto crossing = [](const Node &a, const Node &b) { return a.x + (b.x - a.x) * a.b / (a.b - b.b); };

  double xLfc = kMissing;
  if (buoyancyAt(xLcl) > 0) {
    xLfc = std::max(xLcl, nodes.front().x);
  } else {
    for (std::size_t k = 1; k < nodes.size() && !isKnown(xLfc); ++k) {
      const Node &a = nodes[k - 1], &b = nodes[k];
      if (b.x > xLcl && a.b <= 0 && b.b > 0) {
        xLfc = std::max(crossing(a, b), xLcl);
      }
    }
  }
  if (!isKnown(xLfc)) {
    return areas;
  }
  double xEl = kMissing;
  for (std::size_t k = nodes.size() - 1; k > 0 && !isKnown(xEl); --k) {
    const Node &a = nodes[k - 1], &b = nodes[k];
    if (b.x <= xLfc) {
      break;
    }
    if (a.b > 0 && b.b <= 0) {
      xEl = std::max(crossing(a, b), xLfc);
    }
  }
  const double top = isKnown(xEl) ? xEl : nodes.back().x;
  double cape = 0, cin = 0;
  for (std::size_t k = 1; k < nodes.size(); ++k) {
    cape += segmentArea(nodes[k - 1], nodes[k], xLfc, top, true);
    cin += segmentArea(nodes[k - 1], nodes[k], nodes.front().x, xLfc, false);
  }
  areas.lfcPressure = 1000.0 * std::exp(-xLfc);
  areas.elPressure = isKnown(xEl) ? 1000.0 * std::exp(-xEl) : kMissing;
  areas.cape = kRd * cape;
  areas.cin = kRd * cin;
  return areas;
}

} // namespace thermo
