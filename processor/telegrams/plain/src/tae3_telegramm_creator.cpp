#include "telegrams/tae3_telegramm_creator.h"

#include "engine/missing.h"
#include "engine/standard_pressures.h"
#include "engine/sun.h"
#include "telegrams/launch_time.h"
#include "telegrams/text_format.h"

#include <algorithm>
#include <cmath>

namespace zuf {

namespace {

constexpr double kHighestFixedHeight = 100000; // m

using Row = TAE3TelegrammCreator::Row;
using RowCode = TAE3TelegrammCreator::RowCode;

const char *mark(RowCode code) {
  switch (code) {
  case RowCode::Temperature:
    return " T";
  case RowCode::Humidity:
    return " U";
  case RowCode::Tropopause:
    return "ТР";
  case RowCode::TemperatureAndHumidity:
    return "TU";
  default:
    return "  ";
  }
}

bool isPair(RowCode a, RowCode b, RowCode x, RowCode y) {
  return (a == x && b == y) || (a == y && b == x);
}

std::string fieldOr(double v, const char *pattern, std::size_t blanks) {
  return isValid(v) ? formatText(pattern, {v}) : std::string(blanks, ' ');
}

} // namespace

TAE3TelegrammCreator::TAE3TelegrammCreator(std::unique_ptr<ProfilesAnalyser> analyser)
    : levelSource_(std::make_unique<KN4TelegrammCreator>(
          std::move(analyser), 3, std::vector<std::string>{}, std::vector<std::string>{},
          std::vector<std::string>{}, std::vector<std::string>{})) {}

TAE3TelegrammCreator::~TAE3TelegrammCreator() = default;

std::vector<Row> TAE3TelegrammCreator::buildRows(const std::vector<float> &windHeights,
                                                 const LevelHeights &levels, double h100) {
  std::vector<Row> pairs;
  if (!windHeights.empty() && std::isfinite(windHeights.back())) {
    // A damaged record can put the top anywhere; no balloon passes 100 km.
    const double top = std::min(std::trunc(static_cast<double>(windHeights.back())), kHighestFixedHeight + 1);
    for (double w = 500; w < top; w += w < 3000 ? 500 : 1000) {
      pairs.push_back({static_cast<float>(w), RowCode::Fixed});
    }
  }
  const std::pair<const std::vector<float> *, RowCode> sources[] = {
      {&levels.standard, RowCode::Standard},   {&levels.windDirection, RowCode::WindDirection},
      {&levels.windSpeed, RowCode::WindSpeed}, {&levels.temperature, RowCode::Temperature},
      {&levels.humidity, RowCode::Humidity},   {&levels.tropopauses, RowCode::Tropopause},
  };
  for (const auto &[heights, code] : sources) {
    for (float h : *heights) {
      pairs.push_back({h, code});
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Row &a, const Row &b) { return a.height < b.height; });

  // The surface, the top and 100 hPa give one row each, whatever else lies there.
  const float special[] = {windHeights.empty() ? kMissing : windHeights.front(),
                           windHeights.empty() ? kMissing : windHeights.back(), static_cast<float>(h100)};
  bool specialSeen[] = {false, false, false};
  std::vector<Row> rows;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Row &p = pairs[i];
    const auto which = std::find(std::begin(special), std::end(special), p.height) - std::begin(special);
    if (which < 3 && isValid(p.height)) {
      if (!specialSeen[which]) {
        specialSeen[which] = true;
        rows.push_back({p.height, RowCode::Standard});
      }
      continue;
    }
    const bool nextSame = i + 1 < pairs.size() && pairs[i + 1].height == p.height;
    if (nextSame && isPair(p.code, pairs[i + 1].code, RowCode::Temperature, RowCode::Humidity)) {
      rows.push_back({p.height, RowCode::TemperatureAndHumidity});
      ++i;
    } else if (nextSame && isPair(p.code, pairs[i + 1].code, RowCode::WindDirection, RowCode::WindSpeed)) {
      rows.push_back({p.height, RowCode::WindDirection});
      ++i;
    } else {
      rows.push_back(p);
    }
  }
  return rows;
}

void TAE3TelegrammCreator::writeTable(DataOutServer &sink, const FlightInfo &info, double lastRecordTime,
                                      const WindProfile &wind, const ProbeDataProfile &probe,
                                      const std::vector<Row> &rows,
                                      const std::vector<float> &standardHeights) {
  sink.writeText("ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-3");
  sink.newLine().writeText("НАЧАЛО НАБЛЮДЕНИЙ " + dayMonthYearTime(launchTimePlus(info, 0)));
  sink.newLine().writeText("КОНЕЦ НАБЛЮДЕНИЙ  " + dayMonthYearTime(launchTimePlus(info, lastRecordTime)));
  // The station's own routine takes the hour after the launch hour.
  const double sun = sunElevation(info.stationLongitude, 0, info.stationLatitude, 0, info.startYear,
                                  info.startMonth, info.startDay, info.startHour + 1, info.startMinute, 0);
  sink.newLine().writeText(formatText("ВЫСОТА СОЛНЦА: %4.0f ГРАД.", {sun}));
  sink.newLine().writeText(formatText("СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ: %5d", {info.stationIndex}));
  if (!info.nebulosityCode.empty()) {
    sink.newLine().writeText("КОД ОБЛАЧНОСТИ: " + info.nebulosityCode);
  }
  if (isValid(info.groundTemperatureError)) {
    sink.newLine().writeText("ПРИЗЕМНАЯ ОШИБКА ТЕМПЕРАТУРЫ : " +
                             formatText(" %5.1f ГРАД.", {info.groundTemperatureError}));
  }
  if (isValid(info.groundHumidityError)) {
    sink.newLine().writeText("ПРИЗЕМНАЯ ОШИБКА ВЛАЖНОСТИ :   " +
                             formatText("   %3.0f %%", {info.groundHumidityError}));
  }
  sink.newLine().writeText("        H      P     T  U   D    V   TD");

  for (const Row &row : rows) {
    if (!isValid(row.height)) {
      continue;
    }
    const double h = row.height;
    double p = kMissing;
    for (std::size_t k = 0; k < standardHeights.size() && k < kStandardPressures.size(); ++k) {
      if (standardHeights[k] == row.height) {
        p = kStandardPressures[k]; // the last of several at this height wins
      }
    }
    if (!isValid(p)) {
      p = probe.pressureAt(h);
    }
    std::string line = mark(row.code);
    line += formatText(" %6.3f", {h / 1000});
    line += fieldOr(p, " %6.1f", 7);
    line += fieldOr(probe.temperatureAt(h), " %5.1f", 6);
    line += fieldOr(probe.humidityAt(h), " %2.0f", 3);
    line += fieldOr(wind.directionAt(h), " %3.0f", 4);
    line += fieldOr(wind.speedAt(h), " %4.0f", 5);
    line += fieldOr(probe.dewPointDepressionAt(h), " %4.1f", 5);
    sink.newLine().writeText(line);
  }
}

void TAE3TelegrammCreator::createTelegramm(DataOutServer &sink) {
  KN4TelegrammCreator &kn4 = *levelSource_;
  ProfilesAnalyser &analyser = kn4.analyser();
  const WindProfile &wind = analyser.calculateWindProfile();
  const ProbeDataProfile &probe = analyser.calculateProbeDataProfile();

  LevelHeights levels;
  levels.standard = kn4.standardLevels().heights();
  levels.windDirection = kn4.windDirectionPoints().selectedHeights();
  levels.windSpeed = kn4.windSpeedPoints().selectedHeights();
  levels.temperature = kn4.temperaturePoints().selectedHeights();
  levels.humidity = kn4.humidityPoints().selectedHeights();
  levels.tropopauses = kn4.tropopauses().heights();
  const std::vector<Row> rows = buildRows(wind.heights(), levels, probe.heightAtPressure(k100hPa));

  const auto &times = analyser.collector().coordinateTimes();
  writeTable(sink, analyser.collector().info(), times.empty() ? 0.0 : times.back(), wind, probe, rows,
             levels.standard);
}

} // namespace zuf
