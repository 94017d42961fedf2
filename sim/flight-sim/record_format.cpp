#include "record_format.h"

#include "platform/c_locale.h"

#include <cstdio>

namespace flightsim {

namespace {

// The station's own factor for degrees to radians.
constexpr double kStationPi = 3.1415927;

std::string startLine(const char *key, const char *pattern, const std::tm &tm) {
  return platform::formatC("%s:\t%s\r\n", key, platform::strftimeC(pattern, tm).c_str());
}

} // namespace

std::string crdLine(unsigned time, double rangeKm, double azimuthDeg, double elevationDeg) {
  return platform::formatC("%u\t%.0f\t%.5f\t%.5f\r\n", time, rangeKm * 1000, azimuthDeg * kStationPi / 180,
                           elevationDeg * kStationPi / 180);
}

std::string tuLine(unsigned time, double temperature, double humidity) {
  return platform::formatC("%u\t%.2f\t%.2f\r\n", time, temperature, humidity);
}

std::string infoText(const InfoValues &info) {
  std::string text;
  text += platform::formatC("StationSynopticIndex:\t%05u\r\n", info.stationIndex);
  text += platform::formatC("StationLongitude:\t%d\r\n", info.longitude);
  text += platform::formatC("StationLattitude:\t%d\r\n", info.latitude);
  text += platform::formatC("StationHeightAboveSeaLevel:\t%d\r\n", info.altitude);
  text += platform::formatC("OnGroundPressure:\t%#.1f\r\n", double(info.groundPressure));
  text += platform::formatC("OnGroundWindDirection:\t%#.0f\r\n", double(info.groundWindDirection));
  text += platform::formatC("OnGroundWindVelocity:\t%#.0f\r\n", double(info.groundWindSpeed));
  text += platform::formatC("OnGroundHumidityError:\t%#.1f\r\n", double(info.humidityError));
  text += platform::formatC("OnGroundTemperatureError:\t%#.1f\r\n", double(info.temperatureError));
  if (info.start) {
    text += startLine("StartYear", "%Y", *info.start);
    text += startLine("StartMonth", "%m", *info.start);
    text += startLine("StartDay", "%d", *info.start);
    text += startLine("StartHour", "%H", *info.start);
    text += startLine("StartMinute", "%M", *info.start);
  }
  text += platform::formatC("NebulosityCode:\t%5s\r\n", info.cloud.c_str());
  text += platform::formatC("RadioZondType:\t%2s\r\n", info.fmCode.c_str());
  return text;
}

} // namespace flightsim
