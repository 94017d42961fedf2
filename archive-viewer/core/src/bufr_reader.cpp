// Reading TEMP soundings from BUFR files. Each message's framing is checked
// here before ecCodes sees it, and messages too large to decode within a
// sane amount of memory are refused, so that no file can make ecCodes read
// past its bytes or take the machine's memory.
#include "arcdata/bufr_soundings.h"

#include "platform/readfile.h"

#include <eccodes.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>

namespace arcdata {

namespace {

constexpr std::string_view kStart = "BUFR";
constexpr std::string_view kEnd = "7777";
// ecCodes keeps every decoded element as an object of a few kilobytes: one
// megabyte of message decodes into about a gigabyte. Our own two-hour
// sounding recorded every second is 150 KB.
constexpr std::size_t kLargestMessage = 1u << 20;
// Compressed subsets share their elements' objects but not their values.
constexpr long kLargestCompressedSubsets = 256;
constexpr long kTemplates[] = {309052, 309057};

std::size_t octets3(std::string_view b, std::size_t at) {
  return (std::size_t(std::uint8_t(b[at])) << 16) | (std::size_t(std::uint8_t(b[at + 1])) << 8) |
         std::size_t(std::uint8_t(b[at + 2]));
}

// Checks the sections of a message of editions 3 and 4 against its length;
// the reason when they do not add up.
std::optional<std::string> framingFault(std::string_view m) {
  const int edition = std::uint8_t(m[7]);
  if (edition != 3 && edition != 4) {
    return "издание BUFR " + std::to_string(edition) + " не поддерживается";
  }
  std::size_t at = 8;
  auto section = [&](std::size_t minimum) -> std::optional<std::size_t> {
    if (at + 3 > m.size() - kEnd.size()) {
      return std::nullopt;
    }
    const std::size_t length = octets3(m, at);
    if (length < minimum || at + length > m.size() - kEnd.size()) {
      return std::nullopt;
    }
    return length;
  };
  const auto s1 = section(edition == 4 ? 22 : 17);
  if (!s1) {
    return "повреждён раздел 1";
  }
  const bool optional = (std::uint8_t(m[at + (edition == 4 ? 9 : 7)]) & 0x80) != 0;
  at += *s1;
  if (optional) {
    const auto s2 = section(4);
    if (!s2) {
      return "повреждён раздел 2";
    }
    at += *s2;
  }
  const auto s3 = section(9);
  if (!s3) {
    return "повреждён раздел 3";
  }
  at += *s3;
  const auto s4 = section(4);
  if (!s4) {
    return "повреждён раздел 4";
  }
  at += *s4;
  if (at + kEnd.size() != m.size()) {
    return "длины разделов не сходятся с длиной сообщения";
  }
  return std::nullopt;
}

// ecCodes' own complaints, kept for the operator's message instead of going to the terminal.
std::string &lastLibraryMessage() {
  static std::string text;
  return text;
}

void keepLibraryMessage(const codes_context *, int, const char *message) {
  lastLibraryMessage() = message ? message : "";
}

void quietLibrary() {
  static const bool once = [] {
    codes_context_set_logging_proc(codes_context_get_default(), keepLibraryMessage);
    return true;
  }();
  (void)once;
}

// ecCodes stops the whole program when a message names tables it does not
// have; the installed definitions are looked at first.
bool tablesInstalled(codes_handle *h) {
  long table = 0, version = 0;
  if (codes_get_long(h, "masterTableNumber", &table) != CODES_SUCCESS ||
      codes_get_long(h, "masterTablesVersionNumber", &version) != CODES_SUCCESS) {
    return false;
  }
  const std::string dir = "bufr/tables/" + std::to_string(table) + "/wmo/" + std::to_string(version);
  const char *paths = codes_definition_path(codes_context_get_default());
  std::string_view rest = paths ? paths : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::filesystem::path tables = std::filesystem::path(rest.substr(0, colon)) / dir;
    std::error_code ec;
    if (std::filesystem::is_regular_file(tables / "element.table", ec) &&
        std::filesystem::is_regular_file(tables / "sequence.def", ec)) {
      return true;
    }
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return false;
}

struct HandleDeleter {
  void operator()(codes_handle *h) const { codes_handle_delete(h); }
};
using Handle = std::unique_ptr<codes_handle, HandleDeleter>;

// Element `index` of a key's values (the last one when there are fewer).
double value(codes_handle *h, const std::string &key, std::size_t index = 0) {
  std::size_t n = 0;
  if (codes_get_size(h, key.c_str(), &n) != CODES_SUCCESS || n == 0) {
    return kUnknown;
  }
  std::vector<double> v(n);
  if (codes_get_double_array(h, key.c_str(), v.data(), &n) != CODES_SUCCESS || n == 0) {
    return kUnknown;
  }
  const double x = v[std::min(n - 1, index)];
  return x == CODES_MISSING_DOUBLE ? kUnknown : x;
}

int whole(double v) {
  return known(v) && v >= -1e9 && v <= 1e9 ? static_cast<int>(v) : -1;
}

// The level elements of one subset, in level order.
class SubsetReader {
public:
  SubsetReader(codes_handle *h, long subset, long subsets, bool compressed)
      : h_(h), subset_(subset), compressed_(compressed && subsets > 1),
        prefix_(subsets > 1 && !compressed_ ? "/subsetNumber=" + std::to_string(subset) + "/" : "") {}

  double header(const char *key) const {
    return compressed_ ? ranked(std::string("#1#") + key) : value(h_, prefix_ + key);
  }

  // The first `count` values of the element (the wind-shear block of 3 09 052
  // repeats some of them after the levels); missing ones as unknown.
  std::vector<double> levels(const char *key, std::size_t count) const {
    std::vector<double> out;
    if (compressed_) {
      out.reserve(count);
      for (std::size_t r = 1; r <= count; ++r) {
        out.push_back(ranked("#" + std::to_string(r) + "#" + key));
      }
      return out;
    }
    const std::string k = prefix_ + key;
    std::size_t n = 0;
    if (codes_get_size(h_, k.c_str(), &n) == CODES_SUCCESS && n > 0) {
      out.resize(n);
      if (codes_get_double_array(h_, k.c_str(), out.data(), &n) != CODES_SUCCESS) {
        n = 0;
      }
      out.resize(n);
    }
    out.resize(count, CODES_MISSING_DOUBLE);
    for (double &v : out) {
      if (v == CODES_MISSING_DOUBLE) {
        v = kUnknown;
      }
    }
    return out;
  }

  // How many levels the subset holds: one temperature per level in both templates.
  std::size_t levelCount() const {
    if (!compressed_) {
      std::size_t n = 0;
      const std::string k = prefix_ + "airTemperature";
      return codes_get_size(h_, k.c_str(), &n) == CODES_SUCCESS ? n : 0;
    }
    std::size_t r = 0;
    std::size_t n = 0;
    while (codes_get_size(h_, ("#" + std::to_string(r + 1) + "#airTemperature").c_str(), &n) ==
           CODES_SUCCESS) {
      ++r;
    }
    return r;
  }

private:
  // A compressed element holds one value for every subset, or one for all.
  double ranked(const std::string &key) const {
    return value(h_, key, static_cast<std::size_t>(subset_ - 1));
  }

  codes_handle *h_;
  long subset_;
  bool compressed_;
  std::string prefix_;
};

BufrSounding readSubset(codes_handle *h, long subset, long subsets, bool compressed, int descriptor) {
  const SubsetReader r(h, subset, subsets, compressed);
  BufrSounding s;
  s.descriptor = descriptor;
  s.block = whole(r.header("blockNumber"));
  s.station = whole(r.header("stationNumber"));
  s.year = whole(r.header("year"));
  s.month = whole(r.header("month"));
  s.day = whole(r.header("day"));
  s.hour = whole(r.header("hour"));
  s.minute = whole(r.header("minute"));
  s.latitude = r.header("latitude");
  s.longitude = r.header("longitude");
  s.stationHeight = r.header("heightOfStationGroundAboveMeanSeaLevel");

  const std::size_t n = r.levelCount();
  const auto time = r.levels("timePeriod", n);
  const auto flags = r.levels("extendedVerticalSoundingSignificance", n);
  const auto pressure = r.levels("pressure", n);
  const auto height = r.levels("nonCoordinateGeopotentialHeight", n);
  const auto north = r.levels("latitudeDisplacement", n);
  const auto east = r.levels("longitudeDisplacement", n);
  const auto temperature = r.levels("airTemperature", n);
  const auto dewPoint = r.levels("dewpointTemperature", n);
  const auto direction = r.levels("windDirection", n);
  const auto speed = r.levels("windSpeed", n);
  s.levels.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    BufrLevel &l = s.levels[i];
    l.time = time[i];
    l.flags =
        known(flags[i]) && flags[i] >= 0 && flags[i] < (1 << 18) ? static_cast<std::uint32_t>(flags[i]) : 0;
    l.pressure = pressure[i] / 100;
    l.height = height[i];
    l.north = north[i];
    l.east = east[i];
    l.temperature = temperature[i] - 273.15;
    l.dewPoint = dewPoint[i] - 273.15;
    l.direction = direction[i];
    l.speed = speed[i];
  }
  return s;
}

// The soundings of one well-framed message; false with the reason when it holds none.
bool readMessage(std::string_view message, std::vector<BufrSounding> &out, std::string &fault) {
  lastLibraryMessage().clear();
  Handle handle(codes_handle_new_from_message(nullptr, message.data(), message.size()));
  if (!handle) {
    fault = "ecCodes не распознаёт сообщение";
    return false;
  }
  codes_handle *h = handle.get();
  if (!tablesInstalled(h)) {
    long version = -1;
    codes_get_long(h, "masterTablesVersionNumber", &version);
    fault = "нет таблиц BUFR версии " + std::to_string(version);
    return false;
  }
  std::size_t count = 0;
  std::vector<long> descriptors;
  if (codes_get_size(h, "unexpandedDescriptors", &count) == CODES_SUCCESS && count > 0) {
    descriptors.resize(count);
    if (codes_get_long_array(h, "unexpandedDescriptors", descriptors.data(), &count) != CODES_SUCCESS) {
      descriptors.clear();
    }
  }
  const auto temp = std::find_first_of(descriptors.begin(), descriptors.end(), std::begin(kTemplates),
                                       std::end(kTemplates));
  if (temp == descriptors.end()) {
    fault = "не зондирование TEMP (шаблоны 3 09 052 и 3 09 057)";
    return false;
  }
  long subsets = 0, compressed = 0;
  if (codes_get_long(h, "numberOfSubsets", &subsets) != CODES_SUCCESS || subsets < 1 ||
      codes_get_long(h, "compressedData", &compressed) != CODES_SUCCESS) {
    fault = "не указано число наблюдений";
    return false;
  }
  if (compressed && subsets > kLargestCompressedSubsets) {
    fault = "слишком много сжатых наблюдений (" + std::to_string(subsets) + ")";
    return false;
  }
  codes_set_long(h, "skipExtraKeyAttributes", 1);
  if (const int e = codes_set_long(h, "unpack", 1); e != CODES_SUCCESS) {
    fault = "не раскодируется: " +
            (lastLibraryMessage().empty() ? std::string(codes_get_error_message(e)) : lastLibraryMessage());
    return false;
  }
  for (long s = 1; s <= subsets; ++s) {
    out.push_back(readSubset(h, s, subsets, compressed != 0, static_cast<int>(*temp)));
  }
  return true;
}

std::string two(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

} // namespace

std::string BufrSounding::name() const {
  std::string text;
  if (block >= 0 && station >= 0) {
    text = two(block) + (station < 100 ? "0" : "") + two(station);
  } else {
    text = "станция ?";
  }
  if (day > 0 && month > 0 && year > 0) {
    text += " " + two(day) + "." + two(month) + "." + std::to_string(year);
  }
  if (hour >= 0 && minute >= 0) {
    text += " " + two(hour) + ":" + two(minute);
  }
  return text;
}

BufrFile readBufrSoundings(std::string_view bytes) {
  quietLibrary();
  BufrFile file;
  std::vector<std::string> faults;
  std::size_t messages = 0;
  std::size_t at = 0;
  while ((at = bytes.find(kStart, at)) != std::string_view::npos) {
    if (at + 8 > bytes.size()) {
      break;
    }
    const std::size_t length = octets3(bytes, at + 4);
    ++messages;
    const std::string where = "сообщение " + std::to_string(messages) + ": ";
    if (length < 8 + kEnd.size() || length > bytes.size() - at ||
        bytes.substr(at + length - kEnd.size(), kEnd.size()) != kEnd) {
      faults.push_back(where + "повреждено или обрезано");
      at += kStart.size();
      continue;
    }
    const std::string_view message = bytes.substr(at, length);
    std::string fault;
    if (length > kLargestMessage) {
      fault = "слишком велико для просмотра (" + std::to_string(length) + " байт)";
    } else if (const auto framing = framingFault(message)) {
      fault = *framing;
    } else {
      readMessage(message, file.soundings, fault);
    }
    if (!fault.empty()) {
      faults.push_back(where + fault);
    }
    at += length;
  }
  if (messages == 0) {
    faults.push_back("в файле нет сообщений BUFR");
  }
  if (!faults.empty()) {
    file.error = "!!!";
    for (std::size_t i = 0; i < faults.size(); ++i) {
      file.error += (i ? "\n" : "") + faults[i];
    }
  }
  return file;
}

BufrFile readBufrFile(const std::filesystem::path &path) {
  const platform::FileRead file = platform::readWholeFile(path);
  if (!file) {
    return {{}, "!!!" + file.error};
  }
  return readBufrSoundingsApart(file.bytes);
}

} // namespace arcdata
