#include "engine/flight_reader.h"

#include "engine/flight_data_collector.h"
#include "platform/c_locale.h"
#include "platform/codepage.h"
#include "platform/readfile.h"

#include <array>
#include <charconv>
#include <locale>
#include <optional>
#include <sstream>
#include <string>

namespace zuf {

namespace {

std::optional<std::string> slurp(const std::filesystem::path &path, std::string *error) {
  platform::FileRead file = platform::readWholeFile(path);
  if (!file) {
    // A missing file needs no more words than the caller's own message.
    if (error && error->empty() && file.status != platform::FileRead::Status::Missing) {
      *error = file.error;
    }
    return std::nullopt;
  }
  return std::move(file.bytes);
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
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

// Calls take(numbers) for every line with N numbers, up to the first line without.
template <std::size_t N, typename Take> void readRows(std::string_view text, Take take) {
  std::array<double, N> numbers{};
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      // CRLF, LF and CR each end one line.
      const std::size_t skip = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
      text.remove_prefix(end + skip);
    }
    for (double &n : numbers) {
      if (!nextNumber(line, n)) {
        return;
      }
    }
    take(numbers);
  }
}

} // namespace

bool readFlightInfo(std::string_view text, FlightInfo &info) {
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  // The launch date and time as the station writes them; anything else is a
  // damaged or foreign file, which later arithmetic (the hour after, the year
  // before) must never see.
  const auto bounded = [&in](int &field, int low, int high) {
    if (in >> field && (field < low || field > high)) {
      in.setstate(std::ios::failbit);
    }
  };
  std::string word;
  for (;;) {
    if (in.eof()) {
      return true;
    }
    if (in.fail()) {
      return false;
    }
    in >> word;
    if (in.fail()) {
      continue;
    }
    if (word == "StationSynopticIndex:") {
      in >> info.stationIndex;
    } else if (word == "StationLongitude:") {
      in >> info.stationLongitude;
    } else if (word == "StationLattitude:") {
      in >> info.stationLatitude;
    } else if (word == "StationHeightAboveSeaLevel:") {
      in >> info.stationHeight;
    } else if (word == "OnGroundPressure:") {
      in >> info.groundPressure;
    } else if (word == "OnGroundWindDirection:") {
      in >> info.groundWindDirection;
    } else if (word == "OnGroundWindVelocity:") {
      in >> info.groundWindSpeed;
    } else if (word == "StartYear:") {
      bounded(info.startYear, 1, 9999);
    } else if (word == "StartMonth:") {
      bounded(info.startMonth, 1, 12);
    } else if (word == "StartDay:") {
      bounded(info.startDay, 1, 31);
    } else if (word == "StartHour:") {
      bounded(info.startHour, 0, 23);
    } else if (word == "StartMinute:") {
      bounded(info.startMinute, 0, 59);
    } else if (word == "NebulosityCode:") {
      std::string code;
      if (in >> code) {
        info.nebulosityCode = platform::cp1251ToUtf8(code);
      }
    } else if (word == "RadioZondType:") {
      std::string code;
      if (in >> code) {
        info.radiosondeType = platform::cp1251ToUtf8(code);
      }
    } else if (word == "OnGroundHumidityError:") {
      in >> info.groundHumidityError;
    } else if (word == "OnGroundTemperatureError:") {
      in >> info.groundTemperatureError;
    } else if (word == "StartSecond:") {
      bounded(info.startSecond, 0, 59);
    } else if (word == "WigosId:") {
      in >> info.wigosId;
    } else if (word == "SondeSerialNumber:") {
      std::string serial;
      if (in >> serial) {
        info.sondeSerialNumber = platform::cp1251ToUtf8(serial);
      }
    }
  }
}

bool readFlightTexts(FlightDataCollector &collector, std::string_view info, std::string_view tu,
                     std::string_view crd, std::string *error) {
  if (!readFlightInfo(info, collector.info())) {
    if (error) {
      *error = "a value of the .info file is not a number or out of range";
    }
    return false;
  }

  readRows<3>(tu, [&](const std::array<double, 3> &n) { collector.addProbeData(n[1], n[2], n[0]); });
  readRows<4>(crd, [&](const std::array<double, 4> &n) { collector.addCoordinates(n[2], n[3], n[1], n[0]); });
  return true;
}

bool read(FlightDataCollector &collector, const std::filesystem::path &crdName,
          const std::filesystem::path &tuName, const std::filesystem::path &infoName, std::string *error) {
  const auto info = slurp(infoName, error);
  const auto tu = slurp(tuName, error);
  const auto crd = slurp(crdName, error);
  if (!info || !tu || !crd) {
    return false;
  }
  return readFlightTexts(collector, *info, *tu, *crd, error);
}

} // namespace zuf
