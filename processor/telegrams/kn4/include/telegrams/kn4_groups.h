#pragma once
// The five-character groups of the KN-4 telegram. Missing values (-9999)
// become slashes.
#include <string>

namespace zuf::kn4 {

// The radiosonde system of the station in the WMO table of radiosonde types,
// as part B's group 31313 reports it (sr 5, rara 27, sasa 03).
inline constexpr int kRadiosondeType = 27;

// Rounds to tenths, then to a whole number; a tenths digit of 5 goes to the even neighbour toward zero.
long long roundR(double x);
// Standard level: pressure (hPa) and height (m).
std::string codePPhhh(double pressure, double height);
// Surface (99), tropopause (88), maximum wind (77, 66) or significant level n: nn and the pressure.
std::string codeNnPPP(int n, double pressure);
// Temperature (°C) and dew-point depression (°C).
std::string codeTTTDD(double temperature, double depression);
// Wind direction (degrees) and speed (m/s).
std::string codeDddff(double direction, double speed);
// 4vbva: vertical wind shear below and above a maximum-wind level (m/s).
std::string codeShear(double below, double above);

// The nominal date and hour of the observation (zuf::observationTime).
struct ObservationTime {
  int day = 0;
  int hour = 0;
};
ObservationTime observationTime(int year, int month, int day, int hour, int minute);

// The first "<ДАТА>" of a header line replaced by DDHH00.
std::string expandHeaderLine(const std::string &line, const ObservationTime &when);

} // namespace zuf::kn4
