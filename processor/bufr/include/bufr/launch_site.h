#pragma once
// The identification part of a sounding report: station, launch time and
// place, the sonde and how it was tracked, and the clouds at launch, in the
// code figures of the WMO tables, taken from the flight's information file.
#include <optional>
#include <string>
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

// The WIGOS station identifier "series-issuer-issue-local" (3 01 150).
struct WigosIdentifier {
  int series = 0;
  int issuer = 20000;
  int issueNumber = 0;
  std::string local; // 1..16 characters
};

// The identifier of a station with a WMO index, as WMO assigns it to
// existing stations: 0-20000-0-<index, five digits>.
WigosIdentifier wigosIdentifierOf(int stationIndex);

// The text as written in the information file; empty when it is not four
// such fields (series 0..14, issuer and issue 0..65534, local 1..16 printable
// characters without blanks).
std::optional<WigosIdentifier> parseWigosIdentifier(std::string_view text);

// Reason for termination of the sounding (code table 0 35 035), as the station knows it.
enum class Termination { Burst = 1, SignalLost = 14, ByOperator = 13 };

struct LaunchSite {
  int blockNumber = 0;                                    // first two digits of the synoptic index
  int stationNumber = 0;                                  // last three
  int year = 0, month = 0, day = 0, hour = 0, minute = 0; // launch, as the information file gives it (UTC)
  int second = 0;
  double latitude = 0;               // degrees north
  double longitude = 0;              // degrees east
  double stationHeight = 0;          // m above sea level
  std::optional<int> radiosondeType; // common code table C-2
  LaunchClouds clouds;
  // Only in 3 09 057.
  WigosIdentifier wigos;
  std::string serialNumber;               // the sonde's, empty when not known
  std::string software;                   // the ground system's name and version
  std::optional<Termination> termination; // empty when not known
  std::optional<double> barometerHeight;  // m above sea level
  std::optional<double> releaseHeight;    // m above sea level; the station's height when empty
};

// The station keeps longitudes positive to the west; the report counts them
// positive to the east. A WIGOS identifier in the file that is no identifier
// throws BufrEncodeError naming it.
LaunchSite launchSiteOf(const FlightInfo &info);

// The sonde type code of the information file as a C-2 code figure (1..254);
// empty for "//", blanks or anything else.
std::optional<int> radiosondeTypeOf(std::string_view code);

// The five characters NhCLhCMCH of the cloud code; empty fields for "/" and
// for a code that is not five such characters.
LaunchClouds cloudsOf(std::string_view code);

} // namespace zuf
