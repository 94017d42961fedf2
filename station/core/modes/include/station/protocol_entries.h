#pragma once
// The operator protocol's entries for the station modes.
#include <ctime>
#include <string>
#include <vector>

namespace station {

class StationConfig;

inline constexpr const char *kEntryComplexOn = "\n* Комплекс включен: %d/%m/%Y %H:%M\n";
inline constexpr const char *kEntryCheckUpPassed = "\n* КФС прошел: %d/%m/%Y %H:%M\n";
inline constexpr const char *kEntryComplexOff = "* Комплекс выключен: %d/%m/%Y %H:%M\n";

// A time template expanded with the local time of `when`.
std::string protocolStamp(const char *format, std::time_t when);

// The pre-flight block, in the pieces it is written in. dT and dU are the
// deviations (ground minus sonde) found by the last pre-flight step.
std::vector<std::string> preFlightBlock(const StationConfig &config, const std::string &sondeName,
                                        int sondeType, double dT, double dU, std::time_t when);

} // namespace station
