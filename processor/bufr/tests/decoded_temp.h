#pragma once
// A TEMP report decoded by ecCodes for the tests: header values and the level
// arrays, ecCodes' missing value where an element is missing.
#include <eccodes.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct DecodedTemp {
  std::map<std::string, double> header;
  std::map<std::string, std::string> texts; // the character elements of 3 09 057, trailing blanks cut
  std::vector<long> descriptors;
  std::vector<double> time, flags, pressure, height, dLat, dLon, temperature, dewPoint, direction, speed;
  // The wind-shear block.
  std::vector<double> shearPressure, shearFlags, shearBelow, shearAbove;
  std::size_t levels() const { return time.size(); }
};

inline bool missing(double v) {
  return v == CODES_MISSING_DOUBLE;
}

inline DecodedTemp decodeTemp(const std::vector<std::uint8_t> &message) {
  std::unique_ptr<codes_handle, decltype(&codes_handle_delete)> handle(
      codes_handle_new_from_message_copy(nullptr, message.data(), message.size()), &codes_handle_delete);
  if (!handle || codes_set_long(handle.get(), "unpack", 1) != 0) {
    throw std::runtime_error("ecCodes cannot decode the message");
  }
  codes_handle *h = handle.get();
  // Elements of a block replicated no time are not in the message at all.
  auto array = [&](const char *key, bool optional = false) {
    std::size_t n = 0;
    if (codes_get_size(h, key, &n) != 0) {
      if (optional) {
        return std::vector<double>{};
      }
      throw std::runtime_error(std::string("no key ") + key);
    }
    std::vector<double> v(n);
    codes_get_double_array(h, key, v.data(), &n);
    return v;
  };
  DecodedTemp d;
  for (const char *key : {"edition",
                          "dataCategory",
                          "internationalDataSubCategory",
                          "numberOfSubsets",
                          "typicalYear",
                          "typicalMonth",
                          "typicalDay",
                          "typicalHour",
                          "typicalMinute",
                          "blockNumber",
                          "stationNumber",
                          "radiosondeType",
                          "solarAndInfraredRadiationCorrection",
                          "trackingTechniqueOrStatusOfSystem",
                          "measuringEquipmentType",
                          "timeSignificance",
                          "year",
                          "month",
                          "day",
                          "hour",
                          "minute",
                          "second",
                          "latitude",
                          "longitude",
                          "heightOfStationGroundAboveMeanSeaLevel",
                          "height",
                          "#1#verticalSignificanceSurfaceObservations",
                          "cloudAmount",
                          "heightOfBaseOfCloud",
                          "#1#cloudType",
                          "#2#cloudType",
                          "#3#cloudType"}) {
    double v = 0;
    if (codes_get_double(h, key, &v) != 0) {
      throw std::runtime_error(std::string("no key ") + key);
    }
    d.header[key] = v;
  }
  for (const char *key : {"wigosIdentifierSeries", "wigosIssuerOfIdentifier", "wigosIssueNumber",
                          "correctionAlgorithmsForHumidityMeasurements", "radiosondeGroundReceivingSystem",
                          "geopotentialHeightCalculation", "reasonForTermination"}) {
    double v = 0;
    if (codes_get_double(h, key, &v) == 0) {
      d.header[key] = v;
    }
  }
  for (const char *key :
       {"wigosLocalIdentifierCharacter", "radiosondeSerialNumber", "softwareVersionNumber"}) {
    char text[64] = {};
    std::size_t length = sizeof text;
    if (codes_get_string(h, key, text, &length) == 0) {
      std::string t = text;
      if (t.find_first_not_of('\xff') == std::string::npos) {
        t.clear(); // missing
      }
      t.erase(t.find_last_not_of(' ') + 1); // blank-filled to the element's width
      d.texts[key] = t;
    }
  }
  std::size_t n = 0;
  codes_get_size(h, "unexpandedDescriptors", &n);
  d.descriptors.resize(n);
  codes_get_long_array(h, "unexpandedDescriptors", d.descriptors.data(), &n);
  d.temperature = array("airTemperature");
  // Elements shared with the wind-shear block come first for the levels.
  auto levels = [&](const char *key) {
    std::vector<double> v = array(key);
    v.resize(d.temperature.size());
    return v;
  };
  d.time = levels("timePeriod");
  d.flags = array("extendedVerticalSoundingSignificance");
  d.shearFlags.assign(d.flags.begin() + static_cast<std::ptrdiff_t>(d.temperature.size()), d.flags.end());
  d.flags.resize(d.temperature.size());
  d.pressure = array("pressure");
  d.shearPressure.assign(d.pressure.begin() + static_cast<std::ptrdiff_t>(d.temperature.size()),
                         d.pressure.end());
  d.pressure.resize(d.temperature.size());
  d.shearBelow = array("absoluteWindShearIn1KmLayerBelow", true);
  d.shearAbove = array("absoluteWindShearIn1KmLayerAbove", true);
  d.height = array("nonCoordinateGeopotentialHeight");
  d.dLat = levels("latitudeDisplacement");
  d.dLon = levels("longitudeDisplacement");
  d.dewPoint = array("dewpointTemperature");
  d.direction = array("windDirection");
  d.speed = array("windSpeed");
  return d;
}
