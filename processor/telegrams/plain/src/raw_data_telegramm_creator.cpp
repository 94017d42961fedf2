#include "telegrams/raw_data_telegramm_creator.h"

#include "engine/exceptions.h"
#include "engine/missing.h"
#include "engine/series.h"
#include "telegrams/launch_time.h"
#include "telegrams/text_format.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace zuf {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// A copy without the samples marked missing, so that no row interpolates
// towards -9999; the neighbours of a dropped sample are joined under the same
// gap limit.
std::unique_ptr<OneDimentionalNetFunction> copyWithoutMissing(const OneDimentionalNetFunction &f,
                                                              double valueScale = 1.0,
                                                              bool (*usable)(float) = nullptr) {
  std::vector<float> args, values;
  for (std::size_t i = 0; i < f.arguments().size(); ++i) {
    if (isValid(f.arguments()[i]) && isValid(f.values()[i]) && std::isfinite(f.arguments()[i]) &&
        std::isfinite(f.values()[i]) && (!usable || usable(f.values()[i]))) {
      args.push_back(f.arguments()[i]);
      values.push_back(static_cast<float>(f.values()[i] * valueScale));
    }
  }
  return std::make_unique<OneDimentionalNetFunction>(args, values, f.givenLimit());
}

// The collector's humidities are as the station wrote them: its invalid mark
// 999.9, or any value no humidity can have, is a missing sample.
bool isHumidity(float u) {
  return u >= 0 && u <= 100;
}

std::optional<double> valueAt(const OneDimentionalFunction &f, double x) {
  try {
    return f.valueAt(x);
  } catch (const ZufException &) {
    return std::nullopt;
  }
}

} // namespace

RawDataTelegrammCreator::RawDataTelegrammCreator(const FlightDataCollector &collector,
                                                 const OneDimentionalNetFunction &height,
                                                 const OneDimentionalNetFunction &range,
                                                 const OneDimentionalNetFunction &elevation,
                                                 const OneDimentionalNetFunction &azimuth,
                                                 const OneDimentionalNetFunction &temperature,
                                                 const OneDimentionalNetFunction &humidity)
    : collector_(std::make_unique<FlightDataCollector>(collector)), height_(copyWithoutMissing(height)),
      range_(copyWithoutMissing(range)), elevation_(copyWithoutMissing(elevation)),
      temperature_(copyWithoutMissing(temperature)),
      humidity_(copyWithoutMissing(humidity, 1.0, isHumidity)) {
  const auto degrees = copyWithoutMissing(azimuth, kDegreesPerRadian);
  azimuth_ = std::make_unique<OneDimentionalNetFunction>(
      degrees->arguments(), unwrapDirections(degrees->values()), azimuth.givenLimit());
}

RawDataTelegrammCreator::~RawDataTelegrammCreator() = default;

std::vector<double> RawDataTelegrammCreator::rowTimes() const {
  std::vector<double> times;
  for (const auto *f : {height_.get(), range_.get(), elevation_.get(), azimuth_.get()}) {
    times.insert(times.end(), f->arguments().begin(), f->arguments().end());
  }
  // The times at which the sonde passed the heights of the temperature samples.
  const auto passed = firstArgumentsOf(*height_, temperature_->arguments());
  times.insert(times.end(), passed.begin(), passed.end());
  times.insert(times.end(), humidity_->arguments().begin(), humidity_->arguments().end());
  std::sort(times.begin(), times.end());

  std::vector<double> kept;
  for (double t : times) {
    if (kept.empty() || !(t - kept.back() < 1.0)) {
      kept.push_back(t);
    }
  }
  return kept;
}

std::vector<double> RawDataTelegrammCreator::firstArgumentsOf(const OneDimentionalNetFunction &f,
                                                              const std::vector<float> &ys) {
  // The first segment whose two values enclose y starts just before the first
  // value on the far side of y from the first value. The running maximum and
  // minimum of the values find that value by binary search.
  const auto &a = f.arguments();
  const auto &v = f.values();
  const std::size_t n = std::min(a.size(), v.size());
  std::vector<double> out;
  if (n < 2) {
    return out;
  }
  std::vector<float> runMax(n), runMin(n);
  runMax[0] = runMin[0] = v[0];
  for (std::size_t i = 1; i < n; ++i) {
    runMax[i] = std::max(runMax[i - 1], v[i]);
    runMin[i] = std::min(runMin[i - 1], v[i]);
  }
  out.reserve(ys.size());
  for (float yf : ys) {
    const double y = yf;
    std::size_t i = 0;
    if (y > v[0]) {
      const auto j = std::lower_bound(runMax.begin(), runMax.begin() + static_cast<std::ptrdiff_t>(n), yf) -
                     runMax.begin();
      if (static_cast<std::size_t>(j) == n) {
        continue;
      }
      i = static_cast<std::size_t>(j) - 1;
    } else if (y < v[0]) {
      const auto j = std::lower_bound(runMin.begin(), runMin.begin() + static_cast<std::ptrdiff_t>(n), yf,
                                      [](float m, float target) { return m > target; }) -
                     runMin.begin();
      if (static_cast<std::size_t>(j) == n) {
        continue;
      }
      i = static_cast<std::size_t>(j) - 1;
    } else if (!(y == v[0])) {
      continue; // NaN
    }
    const double v0 = v[i];
    const double v1 = v[i + 1];
    const double a0 = a[i];
    out.push_back(v1 == v0 ? a0 : a0 + (y - v0) * (a[i + 1] - a0) / (v1 - v0));
  }
  return out;
}

void RawDataTelegrammCreator::writeHeader(DataOutServer &sink) const {
  const FlightInfo &info = collector_->info();
  sink.writeText("ИСХОДНЫЕ ДАННЫЕ ЗОНДИРОВАНИЯ ЗА " + dayMonthYearTime(launchTimePlus(info, 0)));
  sink.newLine().writeText("ПРИЗЕМНЫЙ ВЕТЕР (D V): " +
                           formatText("%3.0f %2.0f", {info.groundWindDirection, info.groundWindSpeed}));
  sink.newLine().writeText("ПРИЗЕМНОЕ ДАВЛЕНИЕ: " + formatText("%6.1f", {info.groundPressure}));
  sink.newLine().writeText("РАСПОЛОЖЕНИЕ СТАНЦИИ: ");
  sink.newLine().writeText(
      formatText("    ШИРОТА: %3.0f ДОЛГОТА: %3.0f", {info.stationLatitude, info.stationLongitude}));
  sink.newLine().writeText(formatText("    ВЫСОТА НА УРОВНЕМ МОРЯ: %5.0f", {info.stationHeight}));
  sink.newLine().writeText(formatText("СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ: %5d", {info.stationIndex}));
  if (!info.nebulosityCode.empty()) {
    sink.newLine().writeText("КОД ОБЛАЧНОСТИ: " + info.nebulosityCode);
  }
  sink.newLine().writeText("ВРЕМ     H      D      E      A     T  U");
}

void RawDataTelegrammCreator::writeRow(DataOutServer &sink, double t) const {
  std::string row = formatText("%4.0f", {t});
  const auto h = valueAt(*height_, t);
  row += h ? formatText(" %5.0f", {*h}) : " /////";
  const auto d = valueAt(*range_, t);
  row += d ? formatText(" %6.0f", {*d}) : " //////";
  const auto e = valueAt(*elevation_, t);
  row += e ? formatText(" %6.2f", {*e * kDegreesPerRadian}) : " //////";
  if (const auto a = valueAt(*azimuth_, t)) {
    double north = std::fmod(*a, 360.0);
    if (north < 0) {
      north += 360.0;
    }
    row += formatText(" %6.2f", {north});
  } else {
    row += " //////";
  }
  const auto temperature = h ? valueAt(*temperature_, *h) : std::nullopt;
  row += temperature ? formatText(" %5.1f", {*temperature}) : " /////";
  const auto u = valueAt(*humidity_, t);
  row += u ? formatText(" %2.0f", {*u}) : " //";
  sink.newLine().writeText(row);
}

void RawDataTelegrammCreator::createTelegramm(DataOutServer &sink) {
  writeHeader(sink);
  for (double t : rowTimes()) {
    writeRow(sink, t);
  }
}

} // namespace zuf
