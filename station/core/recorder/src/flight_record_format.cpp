/*
 * Formats the rows and the info text of a flight's record files: tab-separated coordinate and
 * temperature-humidity rows, each ending in a newline, and the info file's "Key:\tvalue" lines.
 */
#include "station/flight_record_format.h"

#include "platform/utf8.h"

#include "station/strformat.h"

namespace station {

std::string crdLine(unsigned time, double rangeMetres, double azimuthRadians, double elevationRadians) {
  // Range is rounded to whole metres and angles keep five decimals: time 12, 1234.6 m, 0.5 and 0.1
  // rad give "12\t1235\t0.50000\t0.10000\n".
  return strprintf("%u\t%.0f\t%.5f\t%.5f\n", time, rangeMetres, azimuthRadians, elevationRadians);
}

std::string tuLine(unsigned time, double temperature, double humidity) {
  return strprintf("%u\t%.2f\t%.2f\n", time, temperature, humidity);
}

// Width counts UTF-8 characters, not bytes: "ab" at width 5 gets three leading spaces, and text as
// long as the width or longer is returned unchanged.
std::string padLeft(std::string_view text, std::size_t width) {
  const std::size_t characters = platform::utf8Length(text);
  std::string out;
  if (characters < width) {
    out.assign(width - characters, ' ');
  }
  out += text;
  return out;
}

std::string infoText(const FlightInfo &info) {
  std::string text;
  text += strprintf("StationSynopticIndex:\t%05u\n", info.stationIndex);
  text += strprintf("StationLongitude:\t%d\n", info.longitude);
  text += strprintf("StationLattitude:\t%d\n", info.latitude);
  text += strprintf("StationHeightAboveSeaLevel:\t%d\n", info.altitude);
  text += strprintf("OnGroundPressure:\t%#.1f\n", info.groundPressure);
  // The # flag keeps the decimal point with no decimals, so a direction of 180 is written "180.".
  text += strprintf("OnGroundWindDirection:\t%#.0f\n", info.groundWindDirection);
  text += strprintf("OnGroundWindVelocity:\t%#.0f\n", info.groundWindSpeed);
  text += strprintf("OnGroundHumidityError:\t%#.1f\n", info.humidityError);
  text += strprintf("OnGroundTemperatureError:\t%#.1f\n", info.temperatureError);
  if (info.start) {
    text += "StartYear:\t" + strftimeString("%Y", *info.start) + "\n";
    text += "StartMonth:\t" + strftimeString("%m", *info.start) + "\n";
    text += "StartDay:\t" + strftimeString("%d", *info.start) + "\n";
    text += "StartHour:\t" + strftimeString("%H", *info.start) + "\n";
    text += "StartMinute:\t" + strftimeString("%M", *info.start) + "\n";
  }
  text += "NebulosityCode:\t" + padLeft(info.cloud, 5) + "\n";
  text += "RadioZondType:\t" + padLeft(info.fmCode, 2) + "\n";
  return text;
}

} // namespace station
