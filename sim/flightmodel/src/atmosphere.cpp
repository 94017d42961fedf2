#include "flightmodel/atmosphere.h"

#include "flightmodel/moisture.h"
#include "tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace flightmodel {

namespace {

constexpr double kBlendDepth = 1000; // m over which a given ground wind fades into the profile

// The pressure is integrated on a fixed grid of heights; within a cell the same
// trapezoid of 1/Tv runs from the node below, so the profile is continuous.
// 10 m cells keep the integration error far below a millimetre of height.
constexpr double kGridBottom = -2000;
constexpr double kGridTop = 90000;
constexpr double kGridStep = 10;
constexpr auto kGridNodes = static_cast<std::size_t>((kGridTop - kGridBottom) / kGridStep) + 1;
constexpr double kGravityOverR = kGravity / kGasConstantDryAir;

// Linear interpolation in a height-sorted table, clamped to its ends.
template <class Node, class Get> double interpolate(const std::vector<Node> &nodes, double h, Get get) {
  if (h <= nodes.front().height)
    return get(nodes.front());
  if (h >= nodes.back().height)
    return get(nodes.back());
  auto upper =
      std::upper_bound(nodes.begin(), nodes.end(), h, [](double x, const Node &n) { return x < n.height; });
  auto lower = upper - 1;
  double f = (h - lower->height) / (upper->height - lower->height);
  return get(*lower) + f * (get(*upper) - get(*lower));
}

// Linear between nodes and continued with the end segments' slopes.
template <class Node> double piecewise(const std::vector<Node> &nodes, double h) {
  if (nodes.size() == 1)
    return nodes.front().value;
  auto upper =
      std::upper_bound(nodes.begin(), nodes.end(), h, [](double x, const Node &n) { return x < n.height; });
  std::size_t b =
      std::clamp<std::size_t>(static_cast<std::size_t>(upper - nodes.begin()), 1, nodes.size() - 1);
  const Node &lo = nodes[b - 1];
  const Node &hi = nodes[b];
  return lo.value + (hi.value - lo.value) * (h - lo.height) / (hi.height - lo.height);
}

} // namespace

std::optional<AtmosphereKind> parseAtmosphereKind(std::string_view name) {
  for (AtmosphereKind kind : {AtmosphereKind::Isa, AtmosphereKind::IsaDry, AtmosphereKind::Midlatitude,
                              AtmosphereKind::PolarWinter, AtmosphereKind::Jet, AtmosphereKind::Tropical})
    if (name == atmosphereName(kind))
      return kind;
  return std::nullopt;
}

std::string_view atmosphereName(AtmosphereKind kind) {
  switch (kind) {
  case AtmosphereKind::Isa:
    return "isa";
  case AtmosphereKind::IsaDry:
    return "isa-dry";
  case AtmosphereKind::Midlatitude:
    return "midlatitude";
  case AtmosphereKind::PolarWinter:
    return "polar-winter";
  case AtmosphereKind::Jet:
    return "jet";
  case AtmosphereKind::Tropical:
    return "tropical";
  case AtmosphereKind::Observed:
    break;
  }
  return "observed";
}

std::string_view atmosphereNames() {
  return "isa, isa-dry, midlatitude, polar-winter, jet or tropical";
}

Drift driftOf(Wind wind) {
  double rad = wind.direction * std::numbers::pi / 180;
  return {-wind.speed * std::sin(rad), -wind.speed * std::cos(rad)};
}

Wind windOf(Drift drift) {
  double speed = std::hypot(drift.east, drift.north);
  if (speed == 0)
    return {0, 0};
  double dir = std::atan2(-drift.east, -drift.north) * 180 / std::numbers::pi;
  if (dir < 0)
    dir += 360;
  if (dir >= 360)
    dir -= 360;
  return {dir, speed};
}

Atmosphere::Atmosphere(AtmosphereKind kind, double groundHeight, std::optional<Wind> groundWind)
    : kind_(kind), groundHeight_(groundHeight) {
  build(builtInTables(kind), groundWind);
}

Atmosphere::Atmosphere(const ObservedSounding &sounding, std::optional<Wind> groundWind)
    : kind_(AtmosphereKind::Observed) {
  const Tables tables = observedTables(sounding);
  groundHeight_ = tables.anchorHeight;
  build(tables, groundWind);
}

void Atmosphere::build(const Tables &tables, std::optional<Wind> groundWind) {
  for (const Tables::Point &p : tables.humidity)
    humidity_.push_back({p.height, p.value});
  for (const Tables::WindPoint &w : tables.wind)
    wind_.push_back({w.height, w.east, w.north});
  for (const Tables::Point &p : tables.temperature)
    temperature_.push_back({p.height, p.value});
  integratePressure(tables.anchorHeight, tables.anchorPressure);

  if (!tables.inversion.empty()) {
    // The inversion sits on the ground, so rebuild the profile from the ground
    // up with the ground pressure of the free atmosphere as its anchor.
    const double groundPressure = pressure(groundHeight_);
    const double depth = tables.inversion.back().height;
    std::vector<double> heights;
    for (const Tables::Point &p : tables.temperature)
      if (p.height > groundHeight_)
        heights.push_back(p.height);
    for (const Tables::Point &p : tables.inversion)
      heights.push_back(groundHeight_ + p.height);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    std::vector<Node> combined;
    for (double h : heights) {
      double z = h - groundHeight_;
      double inversion = z >= depth ? 0 : piecewise(tables.inversion, z);
      combined.push_back({h, piecewise(tables.temperature, h) + inversion});
    }
    temperature_ = std::move(combined);
    integratePressure(groundHeight_, groundPressure);
  }

  if (groundWind) {
    Drift given = driftOf(*groundWind);
    Drift profile = drift(groundHeight_);
    groundCorrection_ = {given.east - profile.east, given.north - profile.north};
  }
}

double Atmosphere::vapourPressure(double height, double pressure) const {
  if (mixing_ && height > humidity_.back().height)
    return *mixing_ * pressure;
  return interpolate(humidity_, height, [](const Node &n) { return n.value; }) / 100 *
         saturationVapourPressure(temperature(height));
}

double Atmosphere::virtualKelvin(double height, double pressure) const {
  // Vapour is lighter than dry air by the ratio of their molar masses, 0.622.
  return (temperature(height) + kZeroCelsius) / (1 - 0.378 * vapourPressure(height, pressure) / pressure);
}

double Atmosphere::logPressureFrom(std::size_t k, double height) const {
  const double hk = kGridBottom + static_cast<double>(k) * kGridStep;
  return logPressureStep(hk, logPressure_[k], height);
}

double Atmosphere::logPressureStep(double from, double logPressure, double to) const {
  // The vapour's share at the far end depends on the pressure there: a first
  // estimate with the pressure at the near end settles it.
  const double p = std::exp(logPressure);
  const double near = 1 / virtualKelvin(from, p);
  const double estimate = logPressure - kGravityOverR * (to - from) * 0.5 * (near + 1 / virtualKelvin(to, p));
  return logPressure - kGravityOverR * (to - from) * 0.5 * (near + 1 / virtualKelvin(to, std::exp(estimate)));
}

void Atmosphere::integratePressure(double anchorHeight, double anchorPressure) {
  // Above the humidity table the air keeps the share of vapour it has at its
  // top: a relative humidity held while the stratosphere warms would load the
  // thin air with vapour it never has. That share needs the pressure there, so
  // the integration runs twice.
  mixing_.reset();
  integrateOnce(anchorHeight, anchorPressure);
  const double top = humidity_.back().height;
  mixing_ = vapourPressure(top, pressure(top)) / pressure(top);
  integrateOnce(anchorHeight, anchorPressure);
}

void Atmosphere::integrateOnce(double anchorHeight, double anchorPressure) {
  logPressure_.assign(kGridNodes, 0);
  const double cell = std::floor((anchorHeight - kGridBottom) / kGridStep);
  const auto k0 = static_cast<std::size_t>(std::clamp(cell, 0.0, double(kGridNodes - 2)));
  const auto heightOf = [](std::size_t k) { return kGridBottom + static_cast<double>(k) * kGridStep; };
  logPressure_[k0] = logPressureStep(anchorHeight, std::log(anchorPressure), heightOf(k0));
  for (std::size_t k = k0; k + 1 < kGridNodes; ++k)
    logPressure_[k + 1] = logPressureFrom(k, heightOf(k + 1));
  for (std::size_t k = k0; k > 0; --k)
    logPressure_[k - 1] = logPressureStep(heightOf(k), logPressure_[k], heightOf(k - 1));
}

double Atmosphere::temperature(double height) const {
  return piecewise(temperature_, height);
}

double Atmosphere::pressure(double height) const {
  const double cell = std::floor((height - kGridBottom) / kGridStep);
  const auto k = static_cast<std::size_t>(std::clamp(cell, 0.0, double(kGridNodes - 2)));
  return std::exp(logPressureFrom(k, height));
}

double Atmosphere::humidity(double height) const {
  const double u =
      mixing_ && height > humidity_.back().height
          ? 100 * vapourPressure(height, pressure(height)) / saturationVapourPressure(temperature(height))
          : interpolate(humidity_, height, [](const Node &n) { return n.value; });
  return std::clamp(u, 0.0, 100.0);
}

Drift Atmosphere::drift(double height) const {
  double weight = std::clamp(1 - (height - groundHeight_) / kBlendDepth, 0.0, 1.0);
  return {interpolate(wind_, height, [](const WindNode &n) { return n.east; }) +
              weight * groundCorrection_.east,
          interpolate(wind_, height, [](const WindNode &n) { return n.north; }) +
              weight * groundCorrection_.north};
}

Wind Atmosphere::wind(double height) const {
  return windOf(drift(height));
}

double Atmosphere::heightAtPressure(double p) const {
  double lo = kGridBottom;
  double hi = kGridTop;
  for (int i = 0; i < 200 && hi - lo > 1e-6; ++i) {
    double mid = 0.5 * (lo + hi);
    if (pressure(mid) > p)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5 * (lo + hi);
}

} // namespace flightmodel
