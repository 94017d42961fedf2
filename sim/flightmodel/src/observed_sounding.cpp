/*
 * Reads a sounding table of fixed-width columns (a dashed rule, a header, a units line, another
 * rule, then one level per row), checks each value's range and the order of the levels, and keeps
 * the levels from the first one with a temperature. load reads the file and puts its path in front
 * of any parse error. observedTables turns the levels into height-indexed tables for an
 * Atmosphere. It interpolates temperature, dew point and wind linearly in ln p, gets heights by
 * integrating the hypsometric equation upward in small steps, and continues with standard lapse
 * rates above the top.
 */
#include "flightmodel/observed_sounding.h"

#include "flightmodel/moisture.h"
#include "platform/c_locale.h"
#include "tables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace flightmodel {

namespace {

// 1852 m per nautical mile over 3600 s, so 10 kn is 5.14 m/s.
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
// Sub-steps of the integration between two levels, in ln p: about 16 m.
constexpr double kLogPressureStep = 0.002;

// Carriage returns are stripped only at the end, so lines from CRLF files trim cleanly.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool isRule(std::string_view line) {
  line = trimmed(line);
  // Three dashes do not count: a rule needs at least five, and nothing but dashes once trimmed.
  return line.size() >= 5 && line.find_first_not_of('-') == std::string_view::npos;
}

std::optional<double> number(std::string_view text) {
  std::size_t used = 0;
  const auto v = platform::leadingNumberC(text, &used);
  // The whole field has to be the number, so "12.5x" gives nullopt and not 12.5.
  return v && used == text.size() ? v : std::nullopt;
}

[[noreturn]] void fail(std::size_t line, const std::string &what) {
  throw std::invalid_argument("line " + std::to_string(line) + ": " + what);
}

struct Column {
  std::string name;
  std::size_t begin; // the field is [begin, end)
  std::size_t end;
};

// Each header word's column runs from the end of the word before it to the end of its own word, so
// values right-aligned under a word fall inside it. For "   PRES   HGHT", PRES is [0, 7) and HGHT
// is [7, 14).
std::vector<Column> columnsOf(std::string_view header) {
  std::vector<Column> columns;
  std::size_t previousEnd = 0;
  std::size_t i = 0;
  while (i < header.size()) {
    if (header[i] == ' ' || header[i] == '\t' || header[i] == '\r') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < header.size() && header[j] != ' ' && header[j] != '\t' && header[j] != '\r')
      ++j;
    columns.push_back({std::string(header.substr(i, j - i)), previousEnd, j});
    previousEnd = j;
    i = j;
  }
  return columns;
}

struct Limits {
  const char *name;
  double lo;
  double hi;
};

// What each column may hold; anything else is a damaged file.
constexpr std::array<Limits, 7> kLimits{{{"PRES", 0.001, 1100},
                                         {"HGHT", -1000, 60000},
                                         {"TEMP", -120, 60},
                                         {"DWPT", -150, 60},
                                         {"RELH", 0, 105},
                                         {"DRCT", 0, 360},
                                         {"SKNT", 0, 400}}};

} // namespace

ObservedSounding ObservedSounding::parse(std::string_view text) {
  std::vector<std::string_view> lines;
  // The bound is <=, so text ending in '\n' yields a final empty line, which ends the table like
  // any blank line.
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  std::size_t k = 0;
  while (k < lines.size() && !isRule(lines[k]))
    ++k;
  // Lines k and k + 3 are the rules and k + 1 is the header. Levels start at k + 4, and k + 2 is
  // the header's 1-based line number for errors.
  if (k + 3 >= lines.size() || !isRule(lines[k + 3]))
    throw std::invalid_argument(
        "no table: a dashed rule, the column header, the units line and a dashed rule "
        "must come before the levels");
  const std::vector<Column> columns = columnsOf(lines[k + 1]);
  auto find = [&](const char *name) -> const Column * {
    for (const Column &c : columns)
      if (c.name == name)
        return &c;
    return nullptr;
  };
  for (const char *required : {"PRES", "HGHT", "TEMP"})
    if (!find(required))
      fail(k + 2, std::string("the header has no ") + required + " column");

  ObservedSounding sounding;
  std::optional<double> lastPressure, lastHeight;
  for (std::size_t n = k + 4; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    const std::size_t lineNumber = n + 1;
    auto field = [&](const Column &c) {
      // A row shorter than a column's start gives an empty field, which counts as a missing value.
      return c.begin >= line.size() ? std::string_view() : trimmed(line.substr(c.begin, c.end - c.begin));
    };
    if (trimmed(line).empty() || isRule(line))
      break;
    const std::string_view pressureText = field(*find("PRES"));
    // A row whose pressure is not a number ends the table quietly rather than failing.
    if (!number(pressureText))
      break; // text after the table
    // Indexed like kLimits. v[0] is always set, because the PRES column exists and its field has
    // just parsed as a number.
    std::array<std::optional<double>, kLimits.size()> v;
    for (std::size_t i = 0; i < kLimits.size(); ++i) {
      const Column *c = find(kLimits[i].name);
      if (!c || field(*c).empty())
        continue;
      v[i] = number(field(*c));
      if (!v[i])
        fail(lineNumber,
             std::string(kLimits[i].name) + " \"" + std::string(field(*c)) + "\" is not a number");
      if (*v[i] < kLimits[i].lo || *v[i] > kLimits[i].hi)
        fail(lineNumber, std::string(kLimits[i].name) + " " + std::string(field(*c)) + " lies outside " +
                             std::to_string(int(kLimits[i].lo)) + "…" + std::to_string(int(kLimits[i].hi)));
    }
    SoundingLevel level;
    level.pressure = *v[0];
    level.height = v[1];
    level.temperature = v[2];
    level.dewPoint = v[3];
    level.humidity = v[4];
    level.direction = v[5];
    if (v[6])
      level.speed = *v[6] * kMetresPerSecondPerKnot;
    // Pressure has to fall strictly. Height is compared only when this row has one, and it is
    // compared against the latest row that had one.
    if (lastPressure && !(level.pressure < *lastPressure))
      fail(lineNumber, "the pressure does not fall from the level before");
    if (level.height && lastHeight && !(*level.height > *lastHeight))
      fail(lineNumber, "the height does not rise from the level before");
    // The 0.5 °C allowance lets dew points rounded above the temperature pass.
    if (level.temperature && level.dewPoint && *level.dewPoint > *level.temperature + 0.5)
      fail(lineNumber, "the dew point lies above the temperature");
    // These are updated before the below-ground rows are skipped, so those rows still take part in
    // the ordering checks.
    lastPressure = level.pressure;
    if (level.height)
      lastHeight = level.height;
    // Levels under the ground (no temperature yet) are not part of the flight.
    if (sounding.levels_.empty() && !level.temperature)
      continue;
    if (sounding.levels_.empty() && !level.height)
      fail(lineNumber, "the first level with a temperature needs its height: it is the station's");
    sounding.levels_.push_back(level);
  }
  const auto withTemperature =
      std::count_if(sounding.levels_.begin(), sounding.levels_.end(),
                    [](const SoundingLevel &l) { return l.temperature.has_value(); });
  // Rows below the first temperature were dropped, so this counts only kept levels.
  if (withTemperature < 2)
    throw std::invalid_argument("the sounding needs at least two levels with a temperature");
  return sounding;
}

ObservedSounding ObservedSounding::load(const std::filesystem::path &path) {
  // Binary mode keeps any '\r' in the text; trimmed removes it from each field and line end.
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad())
    throw std::runtime_error("cannot read " + path.string());
  try {
    return parse(text.str());
  } catch (const std::invalid_argument &e) {
    // Only parse errors get the path prefix; read failures already carry it.
    throw std::invalid_argument(path.string() + ": " + e.what());
  }
}

namespace {

// Values known at some levels, linear in ln p between them and held beyond.
class LogPressureSeries {
public:
  // Points are expected in falling ln p, ground first; at() depends on that order.
  void add(double logP, double value) { points_.push_back({logP, value}); }
  bool empty() const { return points_.empty(); }
  bool covers(double logP) const {
    return !points_.empty() && logP <= points_.front().first && logP >= points_.back().first;
  }
  // Callers check empty() first; every caller here does so, or relies on parse having found at
  // least two temperatures.
  double at(double logP) const {
    // Points run from the ground up: ln p falls.
    if (logP >= points_.front().first)
      return points_.front().second;
    if (logP <= points_.back().first)
      return points_.back().second;
    std::size_t i = 1;
    // The bounds checks above guarantee a point at or below logP, so the scan stops. For nodes
    // 6.9, 6.5 and 6.2 and logP 6.4, it stops at i = 2 and goes a third of the way from 6.5 to
    // 6.2.
    while (points_[i].first > logP)
      ++i;
    const auto &[a, va] = points_[i - 1];
    const auto &[b, vb] = points_[i];
    return va + (vb - va) * (logP - a) / (b - a);
  }

private:
  std::vector<std::pair<double, double>> points_;
};

// The dew point a relative humidity means at a temperature (Magnus, inverted).
double dewPointOf(double celsius, double humidity) {
  // Humidity is floored at 1e-6 % so the logarithm stays finite. At 100 % the log term vanishes
  // and g reduces to the Magnus term, so the result is the temperature itself.
  const double g = std::log(std::max(humidity, 1e-6) / 100) + 17.62 * celsius / (243.12 + celsius);
  return 243.12 * g / (17.62 - g);
}

// The standard atmosphere's lapse rate (K/m) at a height: the temperature
// above an observed sounding's top goes on with it.
double standardLapse(double h) {
  // The sign is that of the temperature change upward: −0.0065 means 6.5 K cooler per kilometre.
  if (h < 11000)
    return -0.0065;
  if (h < 20000)
    return 0;
  if (h < 32000)
    return 0.001;
  if (h < 47000)
    return 0.0028;
  if (h < 51000)
    return 0;
  if (h < 71000)
    return -0.0028;
  return -0.002;
}

} // namespace

Atmosphere::Tables observedTables(const ObservedSounding &sounding) {
  const auto &levels = sounding.levels();
  LogPressureSeries temperature, dewPoint, humidity, east, north;
  for (const SoundingLevel &l : levels) {
    const double logP = std::log(l.pressure);
    if (l.temperature) {
      temperature.add(logP, *l.temperature);
      std::optional<double> td = l.dewPoint;
      // A level with only a humidity gets its dew point back from it. The humidity series is
      // capped at 100 % so supersaturated reports do not carry through.
      if (!td && l.humidity)
        td = dewPointOf(*l.temperature, *l.humidity);
      if (td) {
        dewPoint.add(logP, *td);
        humidity.add(logP, std::min(100.0, humidityFromDewPoint(*l.temperature, *td)));
      }
    }
    // Wind needs both direction and speed; a level with either one alone adds no wind node.
    if (l.direction && l.speed) {
      const Drift d = driftOf({*l.direction, *l.speed});
      east.add(logP, d.east);
      north.add(logP, d.north);
    }
  }
  // Between levels with a dew point it is linear in ln p; beyond them the
  // relative humidity of the nearest one is held; without any the air is dry.
  auto humidityAt = [&](double logP, double t) {
    if (dewPoint.empty())
      return 0.0;
    // Inside the dew point levels the humidity is recomputed from the interpolated dew point at
    // this temperature, not interpolated itself.
    if (dewPoint.covers(logP))
      return std::min(100.0, humidityFromDewPoint(t, dewPoint.at(logP)));
    return humidity.at(logP);
  };

  Atmosphere::Tables tables;
  tables.anchorHeight = sounding.stationHeight();
  tables.anchorPressure = sounding.stationPressure();
  auto add = [&](double h, double logP, double t, double u) {
    tables.temperature.push_back({h, t});
    tables.humidity.push_back({h, u});
    // A sounding without any wind gives calm air at every height.
    tables.wind.push_back({h, east.empty() ? 0.0 : east.at(logP), north.empty() ? 0.0 : north.at(logP)});
  };

  // Up through the levels in small steps of ln p, each step's thickness by the
  // hypsometric equation of its mean virtual temperature.
  const double bottom = std::log(levels.front().pressure);
  double top = bottom;
  // Pressures fall upward, so the last level with a temperature sets the top in ln p.
  for (const SoundingLevel &l : levels)
    if (l.temperature)
      top = std::log(l.pressure);
  double h = sounding.stationHeight();
  double logP = bottom;
  double t = temperature.at(logP);
  double u = humidityAt(logP, t);
  // The virtual temperature comes back in °C; adding kZeroCelsius gives the absolute value the
  // hypsometric step needs.
  double tv = virtualTemperature(t, u, levels.front().pressure) + kZeroCelsius;
  add(h, logP, t, u);
  std::vector<double> steps; // the levels' ln p, so each level is a node
  // Every level strictly above the bottom and not above the top becomes a node, even a level
  // without a temperature.
  for (const SoundingLevel &l : levels)
    if (std::log(l.pressure) < bottom && std::log(l.pressure) >= top)
      steps.push_back(std::log(l.pressure));
  for (double next : steps) {
    const double from = logP;
    // From ln 1000 to ln 850 the gap is 0.1625, so 81.25 steps round up to 82; max keeps at least
    // one step even for a tiny gap.
    const int n = std::max(1, static_cast<int>(std::ceil((from - next) / kLogPressureStep)));
    for (int i = 1; i <= n; ++i) {
      // The last sub-step lands exactly on the level's ln p, so rounding never moves the nodes.
      const double lp = i == n ? next : from + (next - from) * i / n;
      const double ti = temperature.at(lp);
      const double ui = humidityAt(lp, ti);
      const double tvi = virtualTemperature(ti, ui, std::exp(lp)) + kZeroCelsius;
      // The thickness is R/g · Δln p · the trapezoid mean of the old and new virtual temperatures.
      h += kGasConstantDryAir / kGravity * (logP - lp) * 0.5 * (tv + tvi);
      logP = lp;
      t = ti;
      u = ui;
      tv = tvi;
      add(h, logP, t, u);
    }
  }

  // Above the top the standard atmosphere's lapse rates continue from the last
  // level, the wind as it was there, so a flight can reach its burst; the air
  // keeps its share of vapour (Atmosphere::humidity).
  constexpr double kBreaks[] = {11000, 20000, 32000, 47000, 51000, 71000, 90000};
  // Copied by value before the loop appends more wind nodes after it.
  const auto windTop = tables.wind.back();
  for (double b : kBreaks) {
    if (b <= h)
      continue;
    // Breaks at or below the top are skipped. Each remaining span lies within one standard layer:
    // from a top at 25000 m and −50 °C, 32000 m gets −43 °C and 47000 m gets −1 °C. Humidity gets
    // no nodes up here.
    t += standardLapse(h) * (b - h);
    h = b;
    tables.temperature.push_back({h, t});
    tables.wind.push_back({h, windTop.east, windTop.north});
  }
  return tables;
}

} // namespace flightmodel
