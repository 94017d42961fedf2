#pragma once
// The identification part of a sounding report: station, launch time and
// place, the sonde and how it was tracked, and the clouds at launch, in the
// code figures of the WMO tables, taken from the flight's information file.
#include <optional>
#include <string_view>

namespace zuf {

struct FlightInfo;

// Cloud data of the launch (the 41414 group NhCLhCMCH in the code tables of
// BUFR); every field is empty when not given.
struct LaunchClouds {
  std::optional<int> verticalSignificance; // 7 low, 8 middle cloud, 0 no cloud, 5 sky obscured
  std::optional<int> amount;               // oktas of the low (else middle) clouds, 9 obscured
  std::optional<int> baseHeight;           // m, lower limit of the reported class
  std::optional<int> low, middle, high;    // cloud types 30.., 20.., 10..; 62, 61, 60 not visible
};

struct LaunchSite {
  int blockNumber = 0;                                    // first two digits of the synoptic index
  int stationNumber = 0;                                  // last three
  int year = 0, month = 0, day = 0, hour = 0, minute = 0; // launch, as the information file gives it (UTC)
  double latitude = 0;                                    // degrees north
  double longitude = 0;                                   // degrees east
  double stationHeight = 0;                               // m above sea level
  std::optional<int> radiosondeType;                      // common code table C-2
  LaunchClouds clouds;
};

// The station keeps longitudes positive to the west; the report counts them
// positive to the east.
LaunchSite launchSiteOf(const FlightInfo &info);

// The sonde type code of the information file as a C-2 code figure (1..254);
// empty for "//", blanks or anything else.
std::optional<int> radiosondeTypeOf(std::string_view code);

// The five characters NhCLhCMCH of the cloud code; empty fields for "/" and
// for a code that is not five such characters.
LaunchClouds cloudsOf(std::string_view code);

} // namespace zuf
