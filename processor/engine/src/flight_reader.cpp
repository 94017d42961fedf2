#include "engine/flight_reader.h"

#include "engine/flight_data_collector.h"
#include "engine/missing.h"
#include "platform/c_locale.h"
#include "platform/codepage.h"
#include "platform/readfile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace zuf {

namespace {

std::optional<std::string> slurp(const std::filesystem::path &path, bool &missing, std::string &error) {
  platform::FileRead file = platform::readWholeFile(path);
  if (!file) {
    if (file.status == platform::FileRead::Status::Missing) {
      missing = true;
    } else if (error.empty()) {
      error = file.error;
    }
    return std::nullopt;
  }
  return std::move(file.bytes);
}

// A word of a damaged file may be megabytes long; the message shows its start.
std::string shown(std::string_view word) {
  constexpr std::size_t kShown = 24;
  std::string s = platform::cp1251ToUtf8(std::string(word.substr(0, kShown)));
  if (word.size() > kShown) {
    s += "…";
  }
  return s;
}

std::string fieldError(const std::string &file, std::size_t line, std::string_view field,
                       const std::string &why) {
  return "Ошибка в файле " + file + ", строка " + std::to_string(line) + ", поле " + std::string(field) +
         ": " + why;
}

std::string rangeText(double low, double high) {
  return platform::formatC("вне допустимого диапазона от %g до %g", low, high);
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isSpace(char c) {
  return isBlank(c) || c == '\n' || c == '\r';
}

// Fields of the ".info" file and what a station can have written into them.
enum class Kind { Integer, Number, Word };

struct InfoKey {
  std::string_view key;
  Kind kind;
  double low;
  double high;
  bool required;
  bool missingMark; // -9999, "not measured", is a value too
};

// The station's own ranges, widened where a real station may lie: heights
// from the Dead Sea to the highest stations, every pressure a station sees,
// dates the launch-time arithmetic can carry.
constexpr InfoKey kInfoKeys[] = {
    {"StationSynopticIndex:", Kind::Integer, 0, 99999, true, false},
    {"StationLongitude:", Kind::Number, -180, 180, true, false},
    {"StationLattitude:", Kind::Number, -90, 90, true, false},
    {"StationHeightAboveSeaLevel:", Kind::Number, -500, 9000, true, false},
    {"OnGroundPressure:", Kind::Number, 300, 1100, true, false},
    {"OnGroundWindDirection:", Kind::Number, 0, 360, false, false},
    {"OnGroundWindVelocity:", Kind::Number, 0, 100, false, false},
    {"StartYear:", Kind::Integer, 1, 9999, true, false},
    {"StartMonth:", Kind::Integer, 1, 12, true, false},
    {"StartDay:", Kind::Integer, 1, 31, true, false},
    {"StartHour:", Kind::Integer, 0, 23, true, false},
    {"StartMinute:", Kind::Integer, 0, 59, true, false},
    {"NebulosityCode:", Kind::Word, 0, 5, false, false}, // a cloud code is five characters
    {"RadioZondType:", Kind::Word, 0, 4, false, false},  // a sonde type code, a few digits
    {"OnGroundHumidityError:", Kind::Number, -100, 100, false, true},
    {"OnGroundTemperatureError:", Kind::Number, -100, 100, false, true},
    // Newer stations' keys, after the old ones; older files lack them.
    {"StartSecond:", Kind::Integer, 0, 59, false, false},
    {"WigosId:", Kind::Word, 0, 64, false, false},           // checked in full by the report
    {"SondeSerialNumber:", Kind::Word, 0, 64, false, false}, // the report refuses what it cannot carry
};
constexpr std::size_t kKeyCount = std::size(kInfoKeys);

void store(FlightInfo &info, std::size_t key, double number, std::string_view word) {
  const auto i = static_cast<int>(number);
  const auto f = static_cast<float>(number);
  switch (key) {
  case 0:
    info.stationIndex = i;
    break;
  case 1:
    info.stationLongitude = f;
    break;
  case 2:
    info.stationLatitude = f;
    break;
  case 3:
    info.stationHeight = f;
    break;
  case 4:
    info.groundPressure = f;
    break;
  case 5:
    info.groundWindDirection = f;
    break;
  case 6:
    info.groundWindSpeed = f;
    break;
  case 7:
    info.startYear = i;
    break;
  case 8:
    info.startMonth = i;
    break;
  case 9:
    info.startDay = i;
    break;
  case 10:
    info.startHour = i;
    break;
  case 11:
    info.startMinute = i;
    break;
  case 12:
    info.nebulosityCode = platform::cp1251ToUtf8(std::string(word));
    break;
  case 13:
    info.radiosondeType = platform::cp1251ToUtf8(std::string(word));
    break;
  case 14:
    info.groundHumidityError = f;
    break;
  case 15:
    info.groundTemperatureError = f;
    break;
  case 16:
    info.startSecond = i;
    break;
  case 17:
    info.wigosId = std::string(word);
    break;
  case 18:
    info.sondeSerialNumber = platform::cp1251ToUtf8(std::string(word));
    break;
  default:
    break;
  }
}

// The words of a text separated by white space, with the line each starts on.
// One pass over the text whatever its lines are like.
class Words {
public:
  explicit Words(std::string_view text) : text_(text) {}

  bool next(std::string_view &word, std::size_t &line) {
    while (pos_ < text_.size() && isSpace(text_[pos_])) {
      // CRLF, LF and CR each end one line.
      if (text_[pos_] == '\n' ||
          (text_[pos_] == '\r' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n'))) {
        ++line_;
      }
      ++pos_;
    }
    if (pos_ >= text_.size()) {
      return false;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isSpace(text_[pos_])) {
      ++pos_;
    }
    word = text_.substr(start, pos_ - start);
    line = line_;
    return true;
  }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

std::optional<double> integerWord(std::string_view word) {
  std::size_t i = (!word.empty() && (word[0] == '+' || word[0] == '-')) ? 1 : 0;
  if (i == word.size() || word.size() > 12) {
    return std::nullopt;
  }
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') {
      return std::nullopt;
    }
  }
  return platform::parseDoubleC(word);
}

// One number as a stream reads it: blanks skipped, an optional sign, digits with
// an optional point and exponent. No "inf", "nan" or hexadecimal forms.
bool nextNumber(std::string_view &line, double &value) {
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) {
    ++i;
  }
  std::size_t used = 0;
  const auto number = platform::leadingNumberC(line.substr(i), &used);
  if (!number) {
    return false;
  }
  value = *number;
  line.remove_prefix(i + used);
  return true;
}

struct Column {
  std::string_view name;
  double low;
  double high;
};

// Calls take(numbers) for every line with N numbers in their columns' ranges.
// A line with fewer numbers is an error, except the last one, which the
// station may have been stopped in the middle of writing: that one is dropped.
template <std::size_t N, typename Take>
bool readRows(std::string_view text, const std::array<Column, N> &columns, const std::string &file,
              std::string *error, Take take) {
  std::array<double, N> numbers{};
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      const std::size_t skip = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
      text.remove_prefix(end + skip);
    }
    for (std::size_t c = 0; c < N; ++c) {
      if (!nextNumber(line, numbers[c])) {
        if (text.empty()) {
          return true; // the last line, cut
        }
        if (error) {
          *error = fieldError(file, lineNumber, columns[c].name, "строка неполна или значение не число");
        }
        return false;
      }
      if (!(numbers[c] >= columns[c].low && numbers[c] <= columns[c].high)) {
        if (error) {
          *error = fieldError(file, lineNumber, columns[c].name,
                              platform::formatC("значение %g ", numbers[c]) +
                                  rangeText(columns[c].low, columns[c].high));
        }
        return false;
      }
    }
    take(numbers);
  }
  return true;
}

// Seconds since launch: a flight and the samples before it fit in two days.
constexpr Column kTime{"время", 0, 172800};
// Telemetry as the station converts it, 999.9 being its mark of an invalid value.
constexpr std::array<Column, 3> kTuColumns{kTime, Column{"температура", -273.15, 999.9},
                                           Column{"влажность", -999.9, 999.9}};
// Radar coordinates: the angles come from signed 16-bit codes of 0.018°, less than two turns either way.
constexpr double kMaxAngle = 4 * 3.14159265358979;
constexpr std::array<Column, 4> kCrdColumns{kTime, Column{"наклонная дальность", 0, 1e6},
                                            Column{"азимут", -kMaxAngle, kMaxAngle},
                                            Column{"угол места", -kMaxAngle, kMaxAngle}};

bool readInfo(std::string_view text, FlightInfo &info, std::string *error, const std::string &file,
              std::array<bool, kKeyCount> &seen) {
  Words words(text);
  std::string_view word;
  std::size_t line = 0;
  while (words.next(word, line)) {
    std::size_t key = 0;
    while (key < kKeyCount && kInfoKeys[key].key != word) {
      ++key;
    }
    if (key == kKeyCount) {
      continue; // a word that is no key, an unknown key or its value
    }
    const InfoKey &k = kInfoKeys[key];
    std::string_view value;
    std::size_t valueLine = line;
    if (!words.next(value, valueLine)) {
      // A key at the very end has nothing to read and is as good as absent.
      return true;
    }
    const auto fail = [&](const std::string &why) {
      if (error) {
        *error = fieldError(file, valueLine, k.key.substr(0, k.key.size() - 1), why);
      }
      return false;
    };
    if (k.kind == Kind::Word) {
      if (value.size() > static_cast<std::size_t>(k.high)) {
        return fail(platform::formatC("значение длиннее %d знаков: ", static_cast<int>(k.high)) +
                    shown(value));
      }
      store(info, key, 0, value);
    } else {
      const auto number = k.kind == Kind::Integer ? integerWord(value) : platform::parseDoubleC(value);
      if (!number) {
        return fail((k.kind == Kind::Integer ? "не целое число: " : "не число: ") + shown(value));
      }
      const bool mark = k.missingMark && *number == kMissing;
      if (!mark && !(*number >= k.low && *number <= k.high)) {
        return fail("значение " + shown(value) + " " + rangeText(k.low, k.high));
      }
      store(info, key, *number, {});
    }
    seen[key] = true;
  }
  return true;
}

} // namespace

bool readFlightInfo(std::string_view text, FlightInfo &info, std::string *error,
                    const std::string &fileName) {
  std::array<bool, kKeyCount> seen{};
  return readInfo(text, info, error, fileName, seen);
}

bool readFlightTexts(FlightDataCollector &collector, std::string_view info, std::string_view tu,
                     std::string_view crd, std::string *error, const FlightFileNames &names) {
  std::array<bool, kKeyCount> seen{};
  if (!readInfo(info, collector.info(), error, names.info, seen)) {
    return false;
  }
  for (std::size_t k = 0; k < kKeyCount; ++k) {
    if (kInfoKeys[k].required && !seen[k]) {
      // An empty, foreign or UTF-16 file: no telegram for station 00000 at 0 hPa.
      if (error) {
        *error = "Ошибка в файле " + names.info + ": нет значения " + std::string(kInfoKeys[k].key);
      }
      return false;
    }
  }
  return readRows(tu, kTuColumns, names.tu, error,
                  [&](const std::array<double, 3> &n) { collector.addProbeData(n[1], n[2], n[0]); }) &&
         readRows(crd, kCrdColumns, names.crd, error,
                  [&](const std::array<double, 4> &n) { collector.addCoordinates(n[2], n[3], n[1], n[0]); });
}

FlightReadStatus readFlight(FlightDataCollector &collector, const std::filesystem::path &crdName,
                            const std::filesystem::path &tuName, const std::filesystem::path &infoName,
                            std::string &error) {
  bool missing = false;
  const auto info = slurp(infoName, missing, error);
  const auto tu = slurp(tuName, missing, error);
  const auto crd = slurp(crdName, missing, error);
  if (missing) {
    return FlightReadStatus::Missing;
  }
  if (!info || !tu || !crd) {
    return FlightReadStatus::Bad;
  }
  const FlightFileNames names{infoName.string(), tuName.string(), crdName.string()};
  return readFlightTexts(collector, *info, *tu, *crd, &error, names) ? FlightReadStatus::Ok
                                                                     : FlightReadStatus::Bad;
}

bool read(FlightDataCollector &collector, const std::filesystem::path &crdName,
          const std::filesystem::path &tuName, const std::filesystem::path &infoName, std::string *error) {
  std::string why;
  const FlightReadStatus status = readFlight(collector, crdName, tuName, infoName, why);
  if (error && status == FlightReadStatus::Bad) {
    *error = why;
  }
  return status == FlightReadStatus::Ok;
}

} // namespace zuf
