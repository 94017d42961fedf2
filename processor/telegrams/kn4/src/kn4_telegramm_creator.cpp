#include "telegrams/kn4_telegramm_creator.h"

#include "engine/meteo.h"
#include "engine/missing.h"
#include "engine/series.h"
#include "engine/standard_pressures.h"
#include "telegrams/kn4_groups.h"

#include <cstdio>

namespace zuf {

namespace {

// Indicator of the last standard level reached, by the count of levels.
constexpr char kIndicators[] = "/0987543221175321";
constexpr float kTopLayer = 50000; // m: one layer for the whole sounding

std::string printf2(const char *pattern, int a, int b) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}

std::string ttLine(const char *pattern, int day, int hour, char id, int index) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, day, hour, id, index);
  return buffer;
}

// Level numbers 00 (only the first level of part B), then 11 ... 99, 11 ...
int levelNumber(int counter) {
  if (counter == 0) {
    return 0;
  }
  return counter % 9 == 0 ? 9 : counter % 9;
}

void group(DataOutServer &sink, const std::string &text) {
  sink.writeText(" ").writeText(text);
}

void closePart(DataOutServer &sink) {
  sink.writeText("=").newLine();
}

} // namespace

KN4TelegrammCreator::KN4TelegrammCreator(std::unique_ptr<ProfilesAnalyser> analyser, std::uint8_t kind,
                                         std::vector<std::string> headerA, std::vector<std::string> headerB,
                                         std::vector<std::string> headerC, std::vector<std::string> headerD)
    : analyser_(std::move(analyser)), kind_(kind), headerA_(std::move(headerA)), headerB_(std::move(headerB)),
      headerC_(std::move(headerC)), headerD_(std::move(headerD)) {}

KN4TelegrammCreator::~KN4TelegrammCreator() = default;

const WindProfile &KN4TelegrammCreator::wind() {
  return analyser_->calculateWindProfile();
}

const ProbeDataProfile &KN4TelegrammCreator::probe() {
  return analyser_->calculateProbeDataProfile();
}

std::vector<float> KN4TelegrammCreator::pairAround100hPa(const std::vector<float> &heights,
                                                         const std::vector<float> &pressures) {
  const std::size_t n = std::min(heights.size(), pressures.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!(isValid(pressures[i]) && pressures[i] >= k100hPa)) {
      if (i == 0) {
        return {};
      }
      return {heights[i - 1], heights[i]};
    }
  }
  return {};
}

std::vector<float> KN4TelegrammCreator::windPairAround100hPa() {
  const WindProfile &w = wind();
  const ProbeDataProfile &p = probe();
  if (!isValid(p.heightAtPressure(k100hPa))) {
    return {};
  }
  std::vector<float> pressures;
  for (const float h : w.heights()) {
    pressures.push_back(static_cast<float>(p.pressureAt(h)));
  }
  return pairAround100hPa(w.heights(), pressures);
}

std::vector<float> KN4TelegrammCreator::probePairAround100hPa() {
  const ProbeDataProfile &p = probe();
  if (!isValid(p.heightAtPressure(k100hPa))) {
    return {};
  }
  return pairAround100hPa(p.heights(), p.pressures());
}

SignificantPoints &KN4TelegrammCreator::windDirectionPoints() {
  if (!windDirectionPoints_) {
    const WindProfile &w = wind();
    const std::vector<float> forced = windPairAround100hPa();
    windDirectionPoints_ =
        std::make_unique<SignificantPoints>(w.heights(), unwrapDirections(w.directions()),
                                            std::vector<float>{kTopLayer}, std::vector<float>{10}, forced);
    // The continuous directions only guide the selection; the telegram reports the measured ones.
    std::vector<float> measured;
    for (const float h : windDirectionPoints_->selectedHeights()) {
      measured.push_back(static_cast<float>(interpolateAt(w.heights(), w.directions(), h, 0)));
    }
    windDirectionPoints_->setSelection(windDirectionPoints_->selectedHeights(), measured,
                                       windDirectionPoints_->selectedIndices());
  }
  return *windDirectionPoints_;
}

SignificantPoints &KN4TelegrammCreator::windSpeedPoints() {
  if (!windSpeedPoints_) {
    const WindProfile &w = wind();
    const std::vector<float> forced = windPairAround100hPa();
    windSpeedPoints_ = std::make_unique<SignificantPoints>(
        w.heights(), w.speeds(), std::vector<float>{kTopLayer}, std::vector<float>{5}, forced);
  }
  return *windSpeedPoints_;
}

SignificantPoints &KN4TelegrammCreator::temperaturePoints() {
  if (!temperaturePoints_) {
    const ProbeDataProfile &p = probe();
    std::vector<float> tops{kTopLayer}, tolerances{1};
    if (!tropopauses().heights().empty()) {
      tops = {tropopauses().heights().front(), kTopLayer};
      tolerances = {1, 2};
    }
    const std::vector<float> forced = probePairAround100hPa();
    // Receivers join the levels linearly in log-pressure: that is where they must keep within tolerance.
    temperaturePoints_ = std::make_unique<SignificantPoints>(p.heights(), p.temperatures(), tops, tolerances,
                                                             forced, p.logPressureHeights());
  }
  return *temperaturePoints_;
}

SignificantPoints &KN4TelegrammCreator::humidityPoints() {
  if (!humidityPoints_) {
    const ProbeDataProfile &p = probe();
    const std::vector<float> forced = probePairAround100hPa();
    humidityPoints_ =
        std::make_unique<SignificantPoints>(p.heights(), p.humidities(), std::vector<float>{kTopLayer},
                                            std::vector<float>{15}, forced, p.logPressureHeights());
  }
  return *humidityPoints_;
}

const StandardLevels &KN4TelegrammCreator::standardLevels() {
  if (!standardLevels_) {
    standardLevels_ = std::make_unique<StandardLevels>(wind(), probe());
  }
  return *standardLevels_;
}

const Tropopauses &KN4TelegrammCreator::tropopauses() {
  if (!tropopauses_) {
    const ProbeDataProfile &p = probe();
    tropopauses_ = std::make_unique<Tropopauses>(p, p.pressures(), p.temperatures());
  }
  return *tropopauses_;
}

const MaximalWindLevels &KN4TelegrammCreator::lowerMaxWinds() {
  if (!lowerMaxWinds_) {
    lowerMaxWinds_ = std::make_unique<MaximalWindLevels>(wind(), probe(), 500, k100hPa);
  }
  return *lowerMaxWinds_;
}

const MaximalWindLevels &KN4TelegrammCreator::upperMaxWinds() {
  if (!upperMaxWinds_) {
    upperMaxWinds_ = std::make_unique<MaximalWindLevels>(wind(), probe(), k100hPa, 0);
  }
  return *upperMaxWinds_;
}

void KN4TelegrammCreator::createTelegramm(DataOutServer &sink) {
  wind();
  probe();
  const FlightInfo &info = analyser_->collector().info();
  const kn4::ObservationTime when =
      kn4::observationTime(info.startYear, info.startMonth, info.startDay, info.startHour, info.startMinute);
  day_ = when.day;
  hour_ = when.hour;
  if (kind_ & 1) {
    writePartA(sink);
    writePartB(sink);
  }
  if (kind_ & 2) {
    writePartC(sink);
    writePartD(sink);
  }
}

void KN4TelegrammCreator::writeHeader(DataOutServer &sink, const std::vector<std::string> &lines) const {
  for (const std::string &line : lines) {
    if (!line.empty()) {
      sink.writeText(kn4::expandHeaderLine(line, {day_, hour_})).newLine();
    }
  }
}

void KN4TelegrammCreator::writeStandardLevels(DataOutServer &sink, bool upper, bool &any) {
  const StandardLevels &levels = standardLevels();
  for (std::size_t k = 0; k < levels.count(); ++k) {
    const double p = StandardLevels::pressure(k);
    if ((p < k100hPa) != upper) {
      if (!upper) {
        break;
      }
      continue;
    }
    group(sink, kn4::codePPhhh(p, levels.heights()[k]));
    group(sink, kn4::codeTTTDD(levels.temperatures()[k], levels.dewPointDepressions()[k]));
    group(sink, kn4::codeDddff(levels.directions()[k], levels.speeds()[k]));
    any = true;
  }
}

bool KN4TelegrammCreator::writeTropopauses(DataOutServer &sink, bool upper) {
  const ProbeDataProfile &p = probe();
  const WindProfile &w = wind();
  bool any = false;
  for (const float h : tropopauses().heights()) {
    const double pressure = p.pressureAt(h);
    if (!isValid(pressure)) {
      continue;
    }
    const bool inRange = upper ? pressure < k100hPa : (pressure < 1000 && pressure >= k100hPa);
    if (!inRange) {
      continue;
    }
    group(sink, kn4::codeNnPPP(8, pressure));
    group(sink, kn4::codeTTTDD(p.temperatureAt(h), p.dewPointDepressionAt(h)));
    group(sink, kn4::codeDddff(w.directionAt(h), w.speedAt(h)));
    any = true;
  }
  return any;
}

int KN4TelegrammCreator::writeMaxWinds(DataOutServer &sink, const MaximalWindLevels &levels, bool upper,
                                       const std::string &prefix) {
  int written = 0;
  for (std::size_t i = 0; i < levels.count(); ++i) {
    const double p = levels.pressures()[i];
    if (!isValid(p)) {
      continue;
    }
    const bool inRange = upper ? (p >= 0 && p < k100hPa) : (p >= k100hPa && p < 1000);
    if (!inRange) {
      continue;
    }
    if (written == 0) {
      sink.writeText(prefix);
    }
    group(sink, kn4::codeNnPPP(i == 0 && levels.topFlag() ? 6 : 7, p));
    group(sink, kn4::codeDddff(levels.directions()[i], levels.speeds()[i]));
    // A decoder reads the shear group as part of the maximum wind just before it.
    const std::size_t limit = upper ? 1 : 2;
    const auto &below = levels.shearBelow();
    const auto &above = levels.shearAbove();
    const auto &owners = levels.shearLevels();
    for (std::size_t k = 0; k < below.size() && k < above.size() && k < owners.size() && k < limit; ++k) {
      if (owners[k] == i) {
        group(sink, kn4::codeShear(below[k], above[k]));
      }
    }
    ++written;
  }
  return written;
}

void KN4TelegrammCreator::writePartA(DataOutServer &sink) {
  writeHeader(sink, headerA_);
  // Id tells a decoder up to which standard level the part carries winds: the
  // last one whose wind group holds a value.
  const StandardLevels &levels = standardLevels();
  char id = '/';
  for (std::size_t k = 0; k < levels.count() && StandardLevels::pressure(k) >= k100hPa; ++k) {
    if (kn4::codeDddff(levels.directions()[k], levels.speeds()[k]) != "/////") {
      id = kIndicators[k + 1];
    }
  }
  const FlightInfo &info = analyser_->collector().info();
  sink.writeText(ttLine("TTAA  %02d%02d%c %05d", day_, hour_, id, info.stationIndex));

  const ProbeDataProfile &p = probe();
  const WindProfile &w = wind();
  const auto first = [](const std::vector<float> &v) {
    return v.empty() ? double(kMissing) : double(v.front());
  };
  const double t0 = first(p.temperatures()), u0 = first(p.humidities());
  group(sink, kn4::codeNnPPP(9, first(p.pressures())));
  group(sink, kn4::codeTTTDD(t0, isValid(t0) && isValid(u0) ? dewPointDepression(t0, u0) : kMissing));
  group(sink, kn4::codeDddff(first(w.directions()), first(w.speeds())));

  bool any = false;
  writeStandardLevels(sink, false, any);
  if (!writeTropopauses(sink, false)) {
    sink.writeText(" 88999");
  }
  if (writeMaxWinds(sink, lowerMaxWinds(), false, "") == 0) {
    sink.writeText(" 77999");
  }
  closePart(sink);
}

void KN4TelegrammCreator::writePartB(DataOutServer &sink) {
  writeHeader(sink, headerB_);
  const FlightInfo &info = analyser_->collector().info();
  sink.writeText(ttLine("TTBB  %02d%02d%c %05d", day_, hour_, '3', info.stationIndex));
  writeSignificantLevels(sink, false);
  sink.writeText(" 31313 5" + std::to_string(kn4::kRadiosondeType) + "03");
  sink.writeText(printf2(" 8%.2d%.2d", info.startHour, info.startMinute));
  if (!info.nebulosityCode.empty()) {
    sink.writeText(" 41414 " + info.nebulosityCode);
  }
  closePart(sink);
}

void KN4TelegrammCreator::writePartC(DataOutServer &sink) {
  writeHeader(sink, headerC_);
  const std::size_t k = standardLevels().count();
  const char id = (k == 0 || StandardLevels::pressure(k - 1) >= k100hPa) ? '/' : kIndicators[k];
  const FlightInfo &info = analyser_->collector().info();
  sink.writeText(ttLine("TTCC  %02d%02d%c %05d", day_, hour_, id, info.stationIndex));

  bool levels = false;
  writeStandardLevels(sink, true, levels);
  const bool tropopause = writeTropopauses(sink, true);
  const int winds = writeMaxWinds(sink, upperMaxWinds(), true, tropopause ? "" : " 88999");
  if (levels || tropopause || winds > 0) {
    if (!tropopause && winds == 0) {
      sink.writeText(" 88999");
    }
    if (winds == 0) {
      sink.writeText(" 77999");
    }
  } else {
    sink.writeText(" NIL");
  }
  closePart(sink);
}

void KN4TelegrammCreator::writePartD(DataOutServer &sink) {
  writeHeader(sink, headerD_);
  const FlightInfo &info = analyser_->collector().info();
  sink.writeText(ttLine("TTDD  %02d%02d%c %05d", day_, hour_, '/', info.stationIndex));
  if (writeSignificantLevels(sink, true) == 0) {
    sink.writeText(" NIL");
  }
  closePart(sink);
}

int KN4TelegrammCreator::writeSignificantLevels(DataOutServer &sink, bool upper) {
  const ProbeDataProfile &p = probe();
  const WindProfile &w = wind();
  const double h100 = p.heightAtPressure(k100hPa);
  if (upper && !isValid(h100)) {
    return 0;
  }
  std::vector<float> temperatureHeights, windHeights;
  SignificantPoints::mergeHeights(temperaturePoints(), humidityPoints(), temperatureHeights);
  SignificantPoints::mergeHeights(windDirectionPoints(), windSpeedPoints(), windHeights);

  // Calls f for each height of the part's range, in order.
  auto forRange = [&](const std::vector<float> &heights, auto &&f) {
    for (const float h : heights) {
      if (upper && h <= h100) {
        continue;
      }
      if (!upper && isValid(h100) && h > h100) {
        break;
      }
      f(h);
    }
  };
  auto gapGroup = [&](int &counter) {
    ++counter;
    const int n = levelNumber(counter);
    group(sink, std::string(2, static_cast<char>('0' + n)) + "/// /////");
  };

  const int start = upper ? 1 : 0;
  int written = 0;
  int counter = start;
  forRange(temperatureHeights, [&](float h) {
    const double pressure = p.pressureAt(h);
    if (!isValid(pressure)) {
      return;
    }
    group(sink, kn4::codeNnPPP(levelNumber(counter), pressure));
    group(sink, kn4::codeTTTDD(p.temperatureAt(h), p.dewPointDepressionAt(h)));
    if (temperaturePoints().gapAfter(h)) {
      gapGroup(counter);
    }
    ++counter;
    ++written;
  });

  counter = start;
  bool windStarted = false;
  forRange(windHeights, [&](float h) {
    const double pressure = p.pressureAt(h);
    if (!isValid(pressure)) {
      return;
    }
    if (!windStarted) {
      sink.writeText(" 21212");
      windStarted = true;
    }
    group(sink, kn4::codeNnPPP(levelNumber(counter), pressure));
    group(sink, kn4::codeDddff(w.directionAt(h), w.speedAt(h)));
    if (windSpeedPoints().gapAfter(h)) {
      gapGroup(counter);
    }
    ++counter;
    ++written;
  });
  return written;
}

} // namespace zuf
