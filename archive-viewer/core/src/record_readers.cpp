// Readers of the station's record files (".tu", ".CRD"), the older stations'
// telemetry periods (".TD") and the significant-point archive (".SPoints").
#include "arcdata/readers.h"

#include "line_cursor.h"
#include "platform/codepage.h"
#include "platform/readfile.h"
#include "platform/textfile.h"
#include "read_errors.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace arcdata {

using detail::LineCursor;

namespace {

// What a field of a record file may hold. Besides [lo, hi], fields with
// markers also take the station's "missing" (-9999 .. -99) and "not valid"
// (999.9) values, which the plots leave out. Anything else (1e308, an
// absurd angle) is a damaged file, not a value to draw.
struct FieldRule {
  const char *name;
  double lo, hi;
  bool markers;
};

bool allowed(const FieldRule &rule, double v) {
  if (v >= rule.lo && v <= rule.hi) {
    return true;
  }
  return rule.markers && ((v >= -10000 && v <= -99) || (v >= 900 && v <= 1000));
}

std::string numberText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// "строка N, поле «...»: V вне пределов LO…HI"
std::string outOfRangeText(const FieldRule &rule, double v, std::size_t index) {
  return "строка " + std::to_string(index + 1) + ", поле \"" + rule.name + "\": " + numberText(v) +
         " вне пределов " + numberText(rule.lo) + "…" + numberText(rule.hi);
}

constexpr double kTwoPi = 2 * std::numbers::pi + 1e-3;
constexpr double kLongestFlight = 1e7; // s; far beyond any recording
constexpr FieldRule kTime{"время", 0, kLongestFlight, false};
constexpr std::array<FieldRule, 3> kTuFields{
    {kTime, {"температура", -150, 100, true}, {"влажность", -10, 150, true}}};
constexpr std::array<FieldRule, 4> kCrdFields{{kTime,
                                               {"наклонная дальность", 0, 2e6, true},
                                               {"азимут", -kTwoPi, kTwoPi, true},
                                               {"угол места", -kTwoPi / 2, kTwoPi / 2, true}}};

// Reads N numbers from each filled line, checks each against its rule and
// hands them to `make`; stops at the first bad line. One pass over the text.
template <std::size_t N, class R, class Make>
ReadResult<R> readNumberLines(const std::vector<std::string> &lines, const std::array<FieldRule, N> &rules,
                              Make make) {
  ReadResult<R> result;
  const std::size_t last = detail::lastFilledLine(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (detail::trim(lines[i]).empty()) {
      continue;
    }
    LineCursor c(lines[i]);
    std::array<double, N> v{};
    bool ok = true;
    for (std::size_t k = 0; k < N; ++k) {
      const auto n = c.number();
      if (!n) {
        ok = false;
        break;
      }
      if (!std::isfinite(*n) || !allowed(rules[k], *n)) {
        result.error = "!!!" + outOfRangeText(rules[k], *n, i);
        return result;
      }
      v[k] = *n;
    }
    if (!ok) {
      if (!detail::endsQuietly(c, i, last)) {
        result.error = "!!!" + detail::faultText(c, i);
      }
      break;
    }
    result.records.push_back(make(v));
  }
  return result;
}

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// "hh:mm:ss" (hours may have one digit); nullopt when it is no time of day.
std::optional<int> timeOfDay(std::string_view text) {
  std::array<int, 3> parts{};
  std::size_t part = 0;
  std::size_t pos = 0;
  while (part < 3) {
    const std::size_t colon = text.find(':', pos);
    const std::string_view piece = text.substr(pos, colon == std::string_view::npos ? colon : colon - pos);
    const auto value = detail::parseLong(detail::trim(piece));
    if (!value || *value < 0) {
      return std::nullopt;
    }
    parts[part++] = static_cast<int>(std::min(*value, 1000L));
    if (colon == std::string_view::npos) {
      break;
    }
    pos = colon + 1;
  }
  if (part != 3 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) {
    return std::nullopt;
  }
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

} // namespace

ReadResult<TuRecord> readTu(const std::vector<std::string> &lines) {
  return readNumberLines<3, TuRecord>(lines, kTuFields, [](const std::array<double, 3> &v) {
    return TuRecord{v[0], v[1], v[2]};
  });
}

ReadResult<CrdRecord> readCrd(const std::vector<std::string> &lines) {
  return readNumberLines<4, CrdRecord>(lines, kCrdFields, [](const std::array<double, 4> &v) {
    return CrdRecord{v[0], v[1], v[3] * kDegreesPerRadian, v[2] * kDegreesPerRadian};
  });
}

ReadResult<TdRecord> readTd(const std::vector<std::string> &lines) {
  ReadResult<TdRecord> result;
  const std::size_t last = detail::lastFilledLine(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (detail::trim(lines[i]).empty()) {
      continue;
    }
    LineCursor c(lines[i]);
    const std::string_view clock = c.take(8);
    if (clock.size() < 8 && i == last) {
      break;
    }
    const auto tod = timeOfDay(clock);
    if (!tod) {
      result.error = "!!!строка " + std::to_string(i + 1) + ": \"" +
                     platform::cp1251ToUtf8(detail::trim(clock)) + "\" не является временем суток";
      break;
    }
    TdRecord r;
    r.timeOfDay = *tod;
    bool ok = true;
    for (int &p : r.periods) {
      const auto n = c.integer();
      if (!n) {
        ok = false;
        break;
      }
      if (*n < -32768 || *n > 65535) {
        result.error =
            "!!!строка " + std::to_string(i + 1) + ": период " + std::to_string(*n) + " больше 16 бит";
        return result;
      }
      p = static_cast<int>(*n);
    }
    if (!ok) {
      if (!detail::endsQuietly(c, i, last)) {
        result.error = "!!!" + detail::faultText(c, i);
      }
      break;
    }
    if (r.periods != std::array<int, 4>{}) {
      result.records.push_back(r);
    }
  }
  return result;
}

namespace {

// The significant-point archive is a stream of numbers, not of lines.
class NumberStream {
public:
  explicit NumberStream(const std::vector<std::string> &lines) : lines_(lines) {}

  // nullopt at the end of the file (error stays empty) or at a bad number.
  std::optional<double> next(bool integer) {
    while (line_ < lines_.size()) {
      if (!cursor_) {
        cursor_.emplace(lines_[line_]);
      }
      std::optional<double> value;
      if (integer) {
        const auto n = cursor_->integer();
        value = n ? std::optional<double>(static_cast<double>(*n)) : std::nullopt;
      } else {
        value = cursor_->number();
      }
      if (value) {
        return value;
      }
      if (cursor_->fault() == detail::FieldFault::NotANumber) {
        error = "!!!" + detail::faultText(*cursor_, line_);
        return std::nullopt;
      }
      cursor_.reset();
      ++line_;
    }
    return std::nullopt;
  }

  std::string error;

private:
  const std::vector<std::string> &lines_;
  std::size_t line_ = 0;
  std::optional<LineCursor> cursor_;
};

} // namespace

SignificantPoints readSPoints(const std::vector<std::string> &lines) {
  SignificantPoints points;
  NumberStream in(lines);
  for (PointBlock &block : points.blocks) {
    const auto count = in.next(true);
    if (!count) {
      break;
    }
    for (double k = 0; k < *count; ++k) {
      const auto height = in.next(false);
      const auto value = height ? in.next(false) : std::nullopt;
      if (!value) {
        points.error = in.error;
        return points;
      }
      block.heights.push_back(*height);
      block.values.push_back(*value);
    }
  }
  points.error = in.error;
  return points;
}

} // namespace arcdata
