#include "flightmodel/atmosphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace flightmodel {

namespace {

constexpr double kSeaLevelPressure = 1013.25;
constexpr double kBlendDepth = 1000; // m over which a given ground wind fades into the profile

struct Point {
  double height;
  double value;
};
struct WindPoint {
  double height;
  double direction;
  double speed;
};

// ICAO standard atmosphere in °C, extended to 71 km so a high burst stays defined.
const std::vector<Point> kIsaTemperature = {
    {0, 15.0}, {11000, -56.5}, {20000, -56.5}, {32000, -44.5}, {47000, -2.5}, {51000, -2.5}, {71000, -58.5},
};
const std::vector<Point> kIsaHumidity = {{0, 60}, {5000, 40}, {11000, 10}, {20000, 3}};
const std::vector<WindPoint> kIsaWind = {{0, 270, 5}, {11000, 270, 30}, {20000, 270, 8}, {32000, 270, 15}};

// Mid-latitude summer, free atmosphere above sea level (°C). First tropopause at
// 11 km (8 K/km below, near-isothermal above); a layer cooling at 4.6 K/km
// from 13 km makes a second tropopause at 15.5 km.
const std::vector<Point> kMidTemperature = {
    {0, 22.0},      {1500, 13.0},   {3000, 3.5},    {5500, -13.0},  {8000, -31.0},  {10000, -46.0},
    {11000, -54.0}, {12500, -53.0}, {13000, -54.5}, {15500, -66.0}, {17000, -64.0}, {20000, -59.0},
    {25000, -52.0}, {32000, -42.0}, {40000, -22.0}, {47000, -3.0},  {51000, -3.0},  {71000, -59.0},
};
// Night-time surface inversion, added to the free profile by height above ground.
const std::vector<Point> kMidInversion = {{0, -5.0}, {200, 0.5}, {500, 0.0}};
// Moist boundary layer, a cloud layer ending sharply at 2.6 km, a moist layer
// at 4.5 km and the dry upper troposphere.
const std::vector<Point> kMidHumidity = {
    {0, 80},    {200, 65},  {1000, 70}, {1800, 88}, {2500, 92},  {2700, 45}, {4000, 40},
    {4500, 60}, {5200, 25}, {7000, 30}, {9000, 18}, {11000, 10}, {12000, 5}, {30000, 2},
};
// Veering westerlies up to a 45 m/s jet at 10.5 km, summer easterlies aloft.
const std::vector<WindPoint> kMidWind = {
    {0, 200, 3},     {500, 220, 7},    {1500, 240, 11},  {3000, 250, 16},  {5000, 260, 22},  {7000, 265, 30},
    {9000, 270, 39}, {10500, 272, 45}, {11500, 275, 44}, {12500, 275, 34}, {14000, 270, 20}, {16000, 260, 10},
    {19000, 200, 3}, {21000, 100, 5},  {25000, 90, 10},  {32000, 90, 18},  {40000, 90, 25},
};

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

double piecewise(const std::vector<Point> &nodes, double h) {
  // Linear between nodes and continued with the end segments' slopes.
  std::size_t k = 0;
  while (k + 2 < nodes.size() && h > nodes[k + 1].height)
    ++k;
  const Point &a = nodes[k];
  const Point &b = nodes[k + 1];
  return a.value + (b.value - a.value) * (h - a.height) / (b.height - a.height);
}

} // namespace

std::optional<AtmosphereKind> parseAtmosphereKind(std::string_view name) {
  if (name == "isa")
    return AtmosphereKind::Isa;
  if (name == "midlatitude")
    return AtmosphereKind::Midlatitude;
  return std::nullopt;
}

std::string_view atmosphereName(AtmosphereKind kind) {
  return kind == AtmosphereKind::Isa ? "isa" : "midlatitude";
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
  const bool isa = kind == AtmosphereKind::Isa;
  std::vector<ValueNode> temps;
  for (const Point &p : isa ? kIsaTemperature : kMidTemperature)
    temps.push_back({p.height, p.value, 0});
  setTemperature(temps, 0, kSeaLevelPressure);

  if (!isa) {
    // The inversion sits on the ground, so rebuild the profile from the ground
    // up with the ground pressure of the free atmosphere as its anchor.
    double groundPressure = pressure(groundHeight);
    std::vector<double> heights;
    for (const Point &p : kMidTemperature)
      if (p.height > groundHeight)
        heights.push_back(p.height);
    for (const Point &p : kMidInversion)
      heights.push_back(groundHeight + p.height);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    std::vector<ValueNode> combined;
    for (double h : heights) {
      double z = h - groundHeight;
      double inversion = z >= kMidInversion.back().height ? 0 : piecewise(kMidInversion, z);
      combined.push_back({h, piecewise(kMidTemperature, h) + inversion, 0});
    }
    setTemperature(combined, groundHeight, groundPressure);
  }

  for (const Point &p : isa ? kIsaHumidity : kMidHumidity)
    humidity_.push_back({p.height, p.value, 0});
  for (const WindPoint &w : isa ? kIsaWind : kMidWind) {
    Drift d = driftOf({w.direction, w.speed});
    wind_.push_back({w.height, d.east, d.north});
  }
  if (groundWind) {
    Drift given = driftOf(*groundWind);
    Drift profile = drift(groundHeight);
    groundCorrection_ = {given.east - profile.east, given.north - profile.north};
  }
}

void Atmosphere::setTemperature(const std::vector<ValueNode> &nodes, double anchorHeight,
                                double anchorPressure) {
  temperature_.clear();
  for (const ValueNode &n : nodes)
    temperature_.push_back({n.height, n.a + kZeroCelsius, 0});
  // Segment holding the anchor (the end segments reach beyond the table).
  std::size_t i = 0;
  while (i + 2 < temperature_.size() && anchorHeight > temperature_[i + 1].height)
    ++i;
  double lapse = lapseBelow(i + 1);
  TemperatureNode anchor{
      anchorHeight, temperature_[i].kelvin + lapse * (anchorHeight - temperature_[i].height), anchorPressure};
  temperature_[i].pressure = pressureAbove(anchor, lapse, temperature_[i].height);
  temperature_[i + 1].pressure = pressureAbove(anchor, lapse, temperature_[i + 1].height);
  for (std::size_t j = i + 2; j < temperature_.size(); ++j)
    temperature_[j].pressure = pressureAbove(temperature_[j - 1], lapseBelow(j), temperature_[j].height);
  for (std::size_t j = i; j-- > 0;)
    temperature_[j].pressure = pressureAbove(temperature_[j + 1], lapseBelow(j + 1), temperature_[j].height);
}

double Atmosphere::lapseBelow(std::size_t upper) const {
  const TemperatureNode &a = temperature_[upper - 1];
  const TemperatureNode &b = temperature_[upper];
  return (b.kelvin - a.kelvin) / (b.height - a.height);
}

// Hydrostatic equation integrated exactly for a temperature linear in height.
double Atmosphere::pressureAbove(const TemperatureNode &base, double lapse, double height) {
  if (std::abs(lapse) < 1e-12)
    return base.pressure * std::exp(-kGravity * (height - base.height) / (kGasConstantDryAir * base.kelvin));
  double t = base.kelvin + lapse * (height - base.height);
  return base.pressure * std::pow(t / base.kelvin, -kGravity / (kGasConstantDryAir * lapse));
}

double Atmosphere::temperature(double height) const {
  std::size_t k = 0;
  while (k + 2 < temperature_.size() && height > temperature_[k + 1].height)
    ++k;
  return temperature_[k].kelvin + lapseBelow(k + 1) * (height - temperature_[k].height) - kZeroCelsius;
}

double Atmosphere::pressure(double height) const {
  std::size_t k = 0;
  while (k + 2 < temperature_.size() && height > temperature_[k + 1].height)
    ++k;
  return pressureAbove(temperature_[k], lapseBelow(k + 1), height);
}

double Atmosphere::humidity(double height) const {
  return interpolate(humidity_, height, [](const ValueNode &n) { return n.a; });
}

Drift Atmosphere::drift(double height) const {
  double weight = std::clamp(1 - (height - groundHeight_) / kBlendDepth, 0.0, 1.0);
  return {
      interpolate(wind_, height, [](const ValueNode &n) { return n.a; }) + weight * groundCorrection_.east,
      interpolate(wind_, height, [](const ValueNode &n) { return n.b; }) + weight * groundCorrection_.north};
}

Wind Atmosphere::wind(double height) const {
  return windOf(drift(height));
}

double Atmosphere::heightAtPressure(double p) const {
  double lo = -2000;
  double hi = 90000;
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
