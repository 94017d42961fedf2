#include "app/thermo_batch.h"

#include "bufr/radar_displacement.h"
#include "bufr/sounding_levels.h"
#include "engine/flight_data_collector.h"
#include "engine/missing.h"
#include "engine/series.h"
#include "telegrams/archive_file.h"
#include "telegrams/kn4_telegramm_creator.h"
#include "thermo/index_table.h"

#include <cmath>
#include <ostream>

namespace zuf {

namespace {

double value(double v) {
  return isValid(v) ? v : thermo::kMissing;
}

// m, the widest gap the profiles' own look-ups bridge.
constexpr double kLookupGap = 1000;

} // namespace

std::vector<thermo::CsvLevel> csvLevels(KN4TelegrammCreator &flight) {
  const std::vector<SoundingLevel> report = soundingLevels(flight);
  ProfilesAnalyser &analyser = flight.analyser();
  const ProbeDataProfile &probe = analyser.calculateProbeDataProfile();

  // Drift along the radar track at each level's time.
  std::vector<float> times, north(analyser.times().size()), east(analyser.times().size());
  for (std::size_t i = 0; i < north.size(); ++i) {
    const GroundOffset g = groundOffset(analyser.xs()[i], analyser.ys()[i], analyser.heights()[i]);
    north[i] = static_cast<float>(g.north);
    east[i] = static_cast<float>(g.east);
  }
  times.reserve(report.size());
  for (const SoundingLevel &l : report) {
    times.push_back(static_cast<float>(l.time));
  }
  const std::vector<float> norths = resampleAt(analyser.times(), north, times);
  const std::vector<float> easts = resampleAt(analyser.times(), east, times);
  AscendingLookup humidityAt(probe.heights(), probe.humidities(), kLookupGap);

  std::vector<thermo::CsvLevel> levels;
  levels.reserve(report.size());
  for (std::size_t n = 0; n < report.size(); ++n) {
    const SoundingLevel &l = report[n];
    thermo::CsvLevel c{};
    c.time = value(l.time);
    c.height = value(l.height);
    c.pressure = value(l.pressure);
    c.temperature = value(l.temperature);
    c.humidity = isValid(l.height) ? value(humidityAt.at(l.height)) : thermo::kMissing;
    c.dewPoint = value(l.dewPoint);
    c.direction = value(l.direction);
    c.speed = value(l.speed);
    c.east = isValid(l.time) ? value(easts[n]) : thermo::kMissing;
    c.north = isValid(l.time) ? value(norths[n]) : thermo::kMissing;
    c.standard = l.flags & kStandardLevel;
    c.significant =
        l.flags & (kSignificantTemperatureLevel | kSignificantHumidityLevel | kSignificantWindLevel);
    c.tropopause = l.flags & kTropopauseLevel;
    c.maximumWind = l.flags & kMaximumWindLevel;
    levels.push_back(c);
  }
  return levels;
}

thermo::Sounding flightSounding(KN4TelegrammCreator &flight, const std::vector<thermo::CsvLevel> &levels) {
  thermo::Sounding s;
  s.levels.reserve(levels.size());
  for (const thermo::CsvLevel &l : levels) {
    if (thermo::isKnown(l.pressure) && thermo::isKnown(l.temperature)) {
      s.levels.push_back({l.pressure, l.height, l.temperature, l.dewPoint});
    }
  }
  ProfilesAnalyser &analyser = flight.analyser();
  const WindProfile &wind = analyser.calculateWindProfile();
  const ProbeDataProfile &probe = analyser.calculateProbeDataProfile();
  for (std::size_t i = 0; i < wind.heights().size(); ++i) {
    s.winds.push_back({value(wind.heights()[i]), value(wind.directions()[i]), value(wind.speeds()[i])});
  }
  for (float h : flight.tropopauses().heights()) {
    if (isValid(h)) {
      s.tropopauses.push_back({value(probe.pressureAt(h)), h});
    }
  }
  for (const MaximalWindLevels *m : {&flight.lowerMaxWinds(), &flight.upperMaxWinds()}) {
    for (std::size_t i = 0; i < m->count(); ++i) {
      if (isValid(m->heights()[i])) {
        s.maximumWinds.push_back({value(m->pressures()[i]), m->heights()[i], value(m->speeds()[i])});
      }
    }
  }
  return s;
}

int runThermoBatch(const BatchRequest &request, std::ostream &out, std::ostream &err) {
  const std::string base = request.base.string();
  FlightDataCollector collector;
  if (int code = kBatchOk; !readBatchFlight(request, collector, err, code)) {
    return code;
  }
  try {
    KN4TelegrammCreator flight(std::make_unique<ProfilesAnalyser>(collector), 3, {}, {}, {}, {});
    const std::vector<thermo::CsvLevel> levels = csvLevels(flight);
    const bool csv = request.kind == kCsvKind;
    const std::vector<std::string> lines =
        csv ? thermo::csvLines(levels)
            : thermo::indexTableLines(thermo::computeIndices(flightSounding(flight, levels)));
    std::string text;
    for (const std::string &line : lines) {
      text += line;
      text += '\n';
    }
    if (request.archive) {
      writeArchiveBytes(base + (csv ? ".csv" : ".indices.txt"), text);
    }
    if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
      err << "Ошибка АП \"Зуф\": " << request.kind << ": не удалось записать результат\n";
      return kBatchComputationFailed;
    }
  } catch (const std::exception &e) {
    err << "Ошибка АП \"Зуф\": " << request.kind << ": " << e.what() << "\n";
    return kBatchComputationFailed;
  }
  return kBatchOk;
}

} // namespace zuf
