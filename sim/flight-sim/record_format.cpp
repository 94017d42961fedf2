#include "record_format.h"

#include <cstdio>

namespace flightsim {

namespace {

// The station's own factor for degrees to radians.
constexpr double kStationPi = 3.1415927;

template <class... Args> std::string format(const char *fmt, Args... args) {
  char buf[160];
  int n = std::snprintf(buf, sizeof buf, fmt, args...);
  if (n < 0)
    return {};
  if (static_cast<std::size_t>(n) < sizeof buf)
    return std::string(buf, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), fmt, args...);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

std::string startLine(const char *key, const char *pattern, const std::tm &tm) {
  char value[16];
  std::strftime(value, sizeof value, pattern, &tm);
  return format("%s:\t%s\r\n", key, value);
}

} // namespace

std::string crdLine(unsigned time, double rangeKm, double azimuthDeg, double elevationDeg) {
  return format("%u\t%.0f\t%.5f\t%.5f\r\n", time, rangeKm * 1000, azimuthDeg * kStationPi / 180,
                elevationDeg * kStationPi / 180);
}

std::string tuLine(unsigned time, double temperature, double humidity) {
  return format("%u\t%.2f\t%.2f\r\n", time, temperature, humidity);
}

std::string infoText(const InfoValues &info) {
  std::string text;
  text += format("StationSynopticIndex:\t%05u\r\n", info.stationIndex);
  text += format("StationLongitude:\t%d\r\n", info.longitude);
  text += format("StationLattitude:\t%d\r\n", info.latitude);
  text += format("StationHeightAboveSeaLevel:\t%d\r\n", info.altitude);
  text += format("OnGroundPressure:\t%#.1f\r\n", double(info.groundPressure));
  text += format("OnGroundWindDirection:\t%#.0f\r\n", double(info.groundWindDirection));
  text += format("OnGroundWindVelocity:\t%#.0f\r\n", double(info.groundWindSpeed));
  text += format("OnGroundHumidityError:\t%#.1f\r\n", double(info.humidityError));
  text += format("OnGroundTemperatureError:\t%#.1f\r\n", double(info.temperatureError));
  if (info.start) {
    text += startLine("StartYear", "%Y", *info.start);
    text += startLine("StartMonth", "%m", *info.start);
    text += startLine("StartDay", "%d", *info.start);
    text += startLine("StartHour", "%H", *info.start);
    text += startLine("StartMinute", "%M", *info.start);
  }
  text += format("NebulosityCode:\t%5s\r\n", info.cloud.c_str());
  text += format("RadioZondType:\t%2s\r\n", info.fmCode.c_str());
  return text;
}

} // namespace flightsim
