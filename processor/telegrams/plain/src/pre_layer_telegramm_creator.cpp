#include "telegrams/pre_layer_telegramm_creator.h"

#include "engine/missing.h"
#include "telegrams/launch_time.h"
#include "telegrams/text_format.h"

namespace zuf {

namespace {

std::string fieldOr(double v, const char *pattern, const char *placeholder) {
  return isValid(v) ? formatText(pattern, {v}) : placeholder;
}

std::string digitsOr(double v, const char *zeros, const char *placeholder) {
  return isValid(v) ? formatDigits(v, zeros) : placeholder;
}

// "000" is a calm: a wind that blows from the north is "360".
std::string directionOr(double direction, double speed) {
  const std::string d = digitsOr(direction, "000", "///");
  const bool blows = isValid(speed) && formatText("%2.0f", {speed}) != " 0";
  return d == "000" && blows ? "360" : d;
}

} // namespace

PreLayerTelegrammCreator::PreLayerTelegrammCreator(std::unique_ptr<ProfilesAnalyser> analyser)
    : analyser_(std::move(analyser)) {}

PreLayerTelegrammCreator::~PreLayerTelegrammCreator() = default;

void PreLayerTelegrammCreator::write(DataOutServer &sink, const FlightInfo &info, const WindProfile &wind,
                                     const ProbeDataProfile &probe) {
  const CivilTime obs = observationTime(info);
  sink.writeText("ПРИЗЕМНЫЙ СЛОЙ  " + formatDigits(info.stationIndex, "00000") + " " +
                 formatDigits(obs.day, "00") + formatDigits(obs.hour, "00") + "1");
  if (probe.heights().empty()) {
    return;
  }
  const double s = info.stationHeight;
  const double top = probe.heights().back() - s;
  for (int h : kHeights) {
    if (!(h < top)) {
      break;
    }
    const double at = h + s;
    std::string row = formatText("%03.0f", {h * 0.1});
    row += " " + fieldOr(probe.pressureAt(at), "%5.1f", "///./");
    // Speed before direction, as the receivers read it.
    row += " " + fieldOr(wind.speedAt(at), "%2.0f", "//");
    row += " " + directionOr(wind.directionAt(at), wind.speedAt(at));
    row += " " + fieldOr(probe.temperatureAt(at), "%5.1f", "///./");
    row += " " + digitsOr(probe.humidityAt(at), "00", "//");
    row += " " + fieldOr(probe.dewPointDepressionAt(at), "%4.1f", "//./");
    sink.newLine().writeText(row);
  }
}

void PreLayerTelegrammCreator::createTelegramm(DataOutServer &sink) {
  const WindProfile &wind = analyser_->calculateWindProfile();
  const ProbeDataProfile &probe = analyser_->calculateProbeDataProfile();
  write(sink, analyser_->collector().info(), wind, probe);
}

} // namespace zuf
