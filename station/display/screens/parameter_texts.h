#pragma once
// What the parameter screen writes into its fields, computed without the
// window so that the formats, doubt marks and clock rules can be checked alone.
#include <cstdint>
#include <ctime>
#include <string>

namespace station {

class StationReadings;

// Doubt mark appended to a value the station cannot vouch for.
inline constexpr const char *kDoubtMark = " ?";

struct ValueTexts {
  std::string range, height, azimuth, elevation;
  std::string temperature, humidity;
  std::string refPeriod, tempPeriod, humPeriod;
};

// The coordinate and aerological fields the runtime publishes; the telemetry
// values come from the channel chosen by `telemetrySource` (1 the radar
// server, anything else the serial telemetry module).
ValueTexts valueTexts(const StationReadings &readings, int32_t telemetrySource);

// Label of the time field: universal, local or Moscow time.
const char *clockLabel(uint32_t clockMode);

struct ClockTexts {
  bool update = false; // false: an unknown clock mode leaves the fields alone
  std::string date;    // "%d/%m/%y"
  std::string time;    // "%H:%M:%S"
};
ClockTexts clockTexts(std::time_t now, uint32_t clockMode, int32_t localToMoscowDiff);

inline constexpr const char *kZeroDate = "00/00/00";
inline constexpr const char *kZeroTime = "00:00:00";

// Whole seconds of flight, 0 before the start (a clock set back) and while
// no flight runs.
long flightElapsed(bool running, std::time_t now, std::time_t start);
// Hours, minutes and seconds, the hours rolling over at 24.
std::string flightTimeText(long elapsedSeconds);

// Ascent rate in m/s over one minute from two heights in km, "%#.1f".
double ascentRate(double heightKm, double previousHeightKm);
std::string ascentRateText(double rate);

} // namespace station
