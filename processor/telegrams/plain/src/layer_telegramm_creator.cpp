#include "telegrams/layer_telegramm_creator.h"

#include "engine/missing.h"
#include "telegrams/launch_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zuf {

namespace {

// The integer part, kept inside int for values no wind can have.
int integerPart(double v) {
  constexpr double limit = std::numeric_limits<int>::max();
  return std::isfinite(v) ? static_cast<int>(std::clamp(std::trunc(v), -limit, limit)) : 0;
}

// One layer's group, with the blank before it. The telegram's groups keep the
// C convention of zero-padded fields.
std::string layerGroup(std::size_t n, double direction, double speed, bool kmh) {
  char buf[48];
  if (!isValid(direction) || !isValid(speed)) {
    std::snprintf(buf, sizeof buf, " %1zu////", n);
    return buf;
  }
  int dd = integerPart(direction * 0.1);
  int ff = integerPart(kmh ? speed * 3600 * 0.001 : speed);
  if (dd == 0) {
    dd = 36;
  }
  if (ff == 0) {
    dd = 0;
  }
  // From 100 on the speed no longer fits two digits.
  if (ff >= 100) {
    ff /= 10;
    dd += 50;
  }
  std::snprintf(buf, sizeof buf, " %1zu%02d%02d", n, dd, ff);
  return buf;
}

} // namespace

LayerTelegrammCreator::LayerTelegrammCreator(std::unique_ptr<ProfilesAnalyser> analyser)
    : analyser_(std::move(analyser)) {}

LayerTelegrammCreator::~LayerTelegrammCreator() = default;

void LayerTelegrammCreator::writeLines(DataOutServer &sink, const FlightInfo &info,
                                       const std::vector<float> &directions,
                                       const std::vector<float> &speeds) {
  const CivilTime obs = observationTime(info);
  const std::size_t layers = std::min(directions.size(), speeds.size());
  for (bool kmh : {false, true}) {
    char head[64];
    std::snprintf(head, sizeof head, "СЛОЙ  %02d%02d%1d %5d", obs.day, obs.hour, 1, info.stationIndex);
    sink.writeText(head);
    for (std::size_t n = 1; n <= layers; ++n) {
      sink.writeText(layerGroup(n, directions[n - 1], speeds[n - 1], kmh));
    }
    sink.newLine();
  }
}

void LayerTelegrammCreator::createTelegramm(DataOutServer &sink) {
  const WindProfile &wind = analyser_->calculateWindProfile();
  if (!layers_) {
    // The layers are counted from the station, as the ground-layer telegram's
    // heights are: the first layer is the lowest 1.5 km of the flight at any station.
    std::vector<float> aboveStation = wind.heights();
    const double station = analyser_->collector().info().stationHeight;
    for (float &h : aboveStation) {
      if (isValid(h)) {
        h = static_cast<float>(h - station);
      }
    }
    layers_ = std::make_unique<AveragedWindInLayers>(aboveStation, wind.directions(), wind.speeds());
  }
  writeLines(sink, analyser_->collector().info(), layers_->directions(), layers_->speeds());
}

} // namespace zuf
