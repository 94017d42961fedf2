#include "bufr/launch_site.h"

#include "bufr/temp_bufr.h"
#include "engine/flight_data_collector.h"
#include "table_b.h"
#include "telegrams/kn4_groups.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace zuf {

namespace {

bool carriesSerialNumber(const std::string &serial) {
  return serial.size() <= static_cast<std::size_t>(kSerialNumberCharacters) &&
         std::all_of(serial.begin(), serial.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

std::optional<int> digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  return std::nullopt;
}

// Lower limits (m) of the classes of the cloud base height h.
constexpr std::array<int, 10> kBaseClasses{0, 50, 100, 200, 300, 600, 1000, 1500, 2000, 2500};

// A cloud type digit in the table of its layer; "/" means the layer could not be seen.
std::optional<int> cloudType(char c, int first, int invisible) {
  if (c == '/') {
    return invisible;
  }
  const auto d = digit(c);
  return d ? std::optional<int>(first + *d) : std::nullopt;
}

} // namespace

std::optional<int> radiosondeTypeOf(std::string_view code) {
  while (!code.empty() && code.front() == ' ') {
    code.remove_prefix(1);
  }
  if (code.empty() || code.size() > 3) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : code) {
    const auto d = digit(c);
    if (!d) {
      return std::nullopt;
    }
    value = value * 10 + *d;
  }
  if (value < 1 || value > 254) {
    return std::nullopt;
  }
  return value;
}

LaunchClouds cloudsOf(std::string_view code) {
  LaunchClouds clouds;
  if (code.size() != 5) {
    return clouds;
  }
  for (char c : code) {
    if (c != '/' && !digit(c)) {
      return clouds;
    }
  }
  if (code == "/////") {
    return clouds;
  }
  const auto nh = digit(code[0]);
  const auto cl = digit(code[1]);
  const auto h = digit(code[2]);
  const auto cm = digit(code[3]);
  clouds.amount = nh;
  clouds.low = cloudType(code[1], 30, 62);
  clouds.middle = cloudType(code[3], 20, 61);
  clouds.high = cloudType(code[4], 10, 60);
  // Nh counts the low clouds when there are any, else the middle ones.
  if (nh && *nh == 0) {
    clouds.verticalSignificance = 0;
  } else if (nh && *nh == 9) {
    clouds.verticalSignificance = 5;
  } else if (cl && *cl > 0) {
    clouds.verticalSignificance = 7;
  } else if (cm && *cm > 0) {
    clouds.verticalSignificance = 8;
  }
  // Class 9 with no cloud at all says nothing about a base.
  if (h && !(*h == 9 && nh && *nh == 0)) {
    clouds.baseHeight = kBaseClasses[static_cast<std::size_t>(*h)];
  }
  return clouds;
}

WigosIdentifier wigosIdentifierOf(int stationIndex) {
  char local[16];
  std::snprintf(local, sizeof local, "%05d", stationIndex);
  return WigosIdentifier{0, 20000, 0, local};
}

std::optional<WigosIdentifier> parseWigosIdentifier(std::string_view text) {
  WigosIdentifier id;
  int *const numbers[] = {&id.series, &id.issuer, &id.issueNumber};
  const int limits[] = {14, 65534, 65534};
  for (int k = 0; k < 3; ++k) {
    const std::size_t dash = text.find('-');
    if (dash == 0 || dash == std::string_view::npos) {
      return std::nullopt;
    }
    const auto field = text.substr(0, dash);
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *numbers[k]);
    if (error != std::errc() || end != field.data() + field.size() || *numbers[k] < 0 ||
        *numbers[k] > limits[k]) {
      return std::nullopt;
    }
    text.remove_prefix(dash + 1);
  }
  if (text.empty() || text.size() > 16) {
    return std::nullopt;
  }
  for (char c : text) {
    if (c <= ' ' || c > '~') {
      return std::nullopt;
    }
  }
  id.local = std::string(text);
  return id;
}

LaunchSite launchSiteOf(const FlightInfo &info) {
  LaunchSite site;
  site.blockNumber = info.stationIndex / 1000;
  site.stationNumber = info.stationIndex % 1000;
  site.year = info.startYear;
  site.month = info.startMonth;
  site.day = info.startDay;
  site.hour = info.startHour;
  site.minute = info.startMinute;
  site.latitude = info.stationLatitude;
  double east = -static_cast<double>(info.stationLongitude);
  east = std::remainder(east, 360.0); // within ±180
  site.longitude = east == -180.0 ? 180.0 : east;
  site.stationHeight = info.stationHeight;
  // Without a code figure in the information file the report names the sonde
  // as part B of the KN-4 telegram does.
  site.radiosondeType = radiosondeTypeOf(info.radiosondeType).value_or(kn4::kRadiosondeType);
  site.clouds = cloudsOf(info.nebulosityCode);
  site.second = info.startSecond;
  if (info.wigosId.empty()) {
    site.wigos = wigosIdentifierOf(info.stationIndex);
  } else if (const auto id = parseWigosIdentifier(info.wigosId)) {
    site.wigos = *id;
  } else {
    throw BufrEncodeError("WIGOS identifier: \"" + info.wigosId + "\" is not series-issuer-issue-local");
  }
  // The serial number is typed by the operator, often with Cyrillic letters
  // the report cannot carry; it is then left missing rather than costing the
  // whole report.
  if (carriesSerialNumber(info.sondeSerialNumber)) {
    site.serialNumber = info.sondeSerialNumber;
  }
  return site;
}

} // namespace zuf
