#include "reference_eccodes_encoder.h"

#include "bufr/temp_bufr.h"

#include <eccodes.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace zuf {

namespace {

// A master table version that holds the template and its elements.
constexpr long kMasterTablesVersion = 36;
constexpr long kUpperAirCategory = 2;   // vertical soundings (other than satellite)
constexpr long kTempSubCategory = 4;    // TEMP from fixed land stations
constexpr long kLaunchTime = 18;        // time significance: radiosonde launch time
constexpr long kSolarCorrected = 5;     // solar corrected automatically by the radiosonde system
constexpr long kAuxiliaryRanging = 3;   // tracking: automatic with auxiliary ranging
constexpr long kRadar = 3;              // measuring equipment: radar
constexpr double kCelsiusZero = 273.15; // K
// The originating centre is not known to the station: the code figure for missing.
constexpr long kMissingCentre = 65535;
constexpr long kNoLocalSubCategory = 255;
constexpr long kNoHumidityCorrection = 0;
constexpr long kOtherGroundSystem = 62;
constexpr long kHeightFromRadar = 2;

// ecCodes fills a shorter text with NULs; WMO's character elements are
// left-aligned and blank-filled, so the text is given at full width.
void setText(codes_handle *h, const char *key, const std::string &value, std::size_t characters) {
  if (!value.empty()) {
    std::string text = value;
    text.resize(std::max(characters, value.size()), ' ');
    std::size_t length = text.size();
    if (codes_set_string(h, key, text.c_str(), &length) != CODES_SUCCESS) {
      throw BufrEncodeError(key);
    }
  }
}

struct HandleDeleter {
  void operator()(codes_handle *h) const { codes_handle_delete(h); }
};
using Handle = std::unique_ptr<codes_handle, HandleDeleter>;

void check(int error, const char *what) {
  if (error != CODES_SUCCESS) {
    throw BufrEncodeError(std::string(what) + ": " + codes_get_error_message(error));
  }
}

void setLong(codes_handle *h, const char *key, long value) {
  check(codes_set_long(h, key, value), key);
}

void setOptional(codes_handle *h, const char *key, const std::optional<int> &value) {
  if (value) {
    setLong(h, key, *value);
  }
}

void setDouble(codes_handle *h, const char *key, double value) {
  check(codes_set_double(h, key, value), key);
}

// Values rounded to what the element keeps, so that the bytes do not depend
// on how a value a hair from a rounding edge is converted.
double onGrid(double value, double step) {
  return std::round(value / step) * step;
}

// The value in the element's unit (value × scale + offset) on its grid, or ecCodes' missing.
double orMissing(double value, double step, double scale = 1, double offset = 0) {
  return isValid(value) ? onGrid(value * scale + offset, step) : CODES_MISSING_DOUBLE;
}

void setLevels(codes_handle *h, const char *key, const std::vector<double> &values) {
  check(codes_set_double_array(h, key, values.data(), values.size()), key);
}

} // namespace

std::vector<std::uint8_t> referenceTempBufr(const LaunchSite &site, const std::vector<SoundingLevel> &levels,
                                            const std::vector<WindShearLevel> &shears, BufrTemplate form) {
  const bool wigos = form == BufrTemplate::HighResolution309057;
  Handle handle(codes_bufr_handle_new_from_samples(nullptr, "BUFR4"));
  if (!handle) {
    throw BufrEncodeError("ecCodes has no BUFR4 sample (is libeccodes-data installed?)");
  }
  codes_handle *h = handle.get();
  // An element outside its range is written missing rather than failing the message.
  setLong(h, "setToMissingIfOutOfRange", 1);
  setLong(h, "skipExtraKeyAttributes", 1);

  setLong(h, "bufrHeaderCentre", kMissingCentre);
  setLong(h, "bufrHeaderSubCentre", 0);
  setLong(h, "updateSequenceNumber", 0);
  setLong(h, "dataCategory", kUpperAirCategory);
  setLong(h, "internationalDataSubCategory", kTempSubCategory);
  setLong(h, "dataSubCategory", kNoLocalSubCategory);
  setLong(h, "masterTablesVersionNumber", kMasterTablesVersion);
  setLong(h, "localTablesVersionNumber", 0);
  setLong(h, "typicalYear", site.year);
  setLong(h, "typicalMonth", site.month);
  setLong(h, "typicalDay", site.day);
  setLong(h, "typicalHour", site.hour);
  setLong(h, "typicalMinute", site.minute);
  setLong(h, "typicalSecond", site.second);
  setLong(h, "numberOfSubsets", 1);
  setLong(h, "observedData", 1);
  setLong(h, "compressedData", 0);

  setLong(h, "inputExtendedDelayedDescriptorReplicationFactor", static_cast<long>(levels.size()));
  setLong(h, "inputDelayedDescriptorReplicationFactor", static_cast<long>(shears.size()));
  const long descriptors[] = {wigos ? 309057 : 309052};
  check(codes_set_long_array(h, "unexpandedDescriptors", descriptors, 1), "unexpandedDescriptors");

  if (wigos) {
    setLong(h, "wigosIdentifierSeries", site.wigos.series);
    setLong(h, "wigosIssuerOfIdentifier", site.wigos.issuer);
    setLong(h, "wigosIssueNumber", site.wigos.issueNumber);
    setText(h, "wigosLocalIdentifierCharacter", site.wigos.local, 16);
    setText(h, "radiosondeSerialNumber", site.serialNumber, 20);
    setLong(h, "correctionAlgorithmsForHumidityMeasurements", kNoHumidityCorrection);
    setLong(h, "radiosondeGroundReceivingSystem", kOtherGroundSystem);
    setLong(h, "geopotentialHeightCalculation", kHeightFromRadar);
    setText(h, "softwareVersionNumber", site.software, 12);
    if (site.termination) {
      setLong(h, "reasonForTermination", static_cast<long>(*site.termination));
    }
  }
  setLong(h, "blockNumber", site.blockNumber);
  setLong(h, "stationNumber", site.stationNumber);
  setOptional(h, "radiosondeType", site.radiosondeType);
  setLong(h, "solarAndInfraredRadiationCorrection", kSolarCorrected);
  setLong(h, "trackingTechniqueOrStatusOfSystem", kAuxiliaryRanging);
  setLong(h, "measuringEquipmentType", kRadar);
  setLong(h, "timeSignificance", kLaunchTime);
  setLong(h, "year", site.year);
  setLong(h, "month", site.month);
  setLong(h, "day", site.day);
  setLong(h, "hour", site.hour);
  setLong(h, "minute", site.minute);
  setLong(h, "second", site.second);
  setDouble(h, "latitude", onGrid(site.latitude, 1e-5));
  setDouble(h, "longitude", onGrid(site.longitude, 1e-5));
  setDouble(h, "heightOfStationGroundAboveMeanSeaLevel", onGrid(site.stationHeight, 0.1));
  if (site.barometerHeight) {
    setDouble(h, "heightOfBarometerAboveMeanSeaLevel", onGrid(*site.barometerHeight, 0.1));
  }
  // Without a release height of its own the sonde is released at the station.
  setLong(h, "height", std::lround(site.releaseHeight.value_or(site.stationHeight)));

  const LaunchClouds &c = site.clouds;
  setOptional(h, "#1#verticalSignificanceSurfaceObservations", c.verticalSignificance);
  setOptional(h, "cloudAmount", c.amount);
  setOptional(h, "heightOfBaseOfCloud", c.baseHeight);
  setOptional(h, "#1#cloudType", c.low);
  setOptional(h, "#2#cloudType", c.middle);
  setOptional(h, "#3#cloudType", c.high);

  // Elements of the levels, then of the wind-shear block; the first five occur in both.
  const std::size_t n = levels.size() + shears.size();
  std::vector<double> time, pressure, dLat, dLon;
  std::vector<long> flags;
  for (auto *v : {&time, &pressure, &dLat, &dLon}) {
    v->reserve(n);
  }
  flags.reserve(n);
  std::vector<double> height, temperature, dewPoint, direction, speed;
  for (const SoundingLevel &l : levels) {
    time.push_back(orMissing(l.time, 1));
    flags.push_back(static_cast<long>(l.flags));
    pressure.push_back(orMissing(l.pressure, wigos ? 1 : 10, 100)); // Pa
    dLat.push_back(orMissing(l.latitudeDisplacement, 1e-5));
    dLon.push_back(orMissing(l.longitudeDisplacement, 1e-5));
    height.push_back(orMissing(l.height, wigos ? 0.1 : 1));
    temperature.push_back(orMissing(l.temperature, 0.01, 1, kCelsiusZero));
    dewPoint.push_back(orMissing(l.dewPoint, 0.01, 1, kCelsiusZero));
    speed.push_back(orMissing(l.speed, 0.1));
    double d = orMissing(l.direction, 1);
    // 0 is a calm and 360 a wind from the north.
    if (speed.back() == 0) {
      d = 0;
    } else if (d == 0) {
      d = 360;
    }
    direction.push_back(d);
  }
  std::vector<double> below, above;
  for (const WindShearLevel &s : shears) {
    time.push_back(orMissing(s.time, 1));
    flags.push_back(static_cast<long>(kMaximumWindLevel));
    pressure.push_back(orMissing(s.pressure, 10, 100));
    dLat.push_back(orMissing(s.latitudeDisplacement, 1e-5));
    dLon.push_back(orMissing(s.longitudeDisplacement, 1e-5));
    below.push_back(orMissing(s.below, 0.1));
    above.push_back(orMissing(s.above, 0.1));
  }
  if (n > 0) {
    setLevels(h, "timePeriod", time);
    check(codes_set_long_array(h, "extendedVerticalSoundingSignificance", flags.data(), n),
          "extendedVerticalSoundingSignificance");
    setLevels(h, "pressure", pressure);
    setLevels(h, "latitudeDisplacement", dLat);
    setLevels(h, "longitudeDisplacement", dLon);
  }
  if (!levels.empty()) {
    setLevels(h, "nonCoordinateGeopotentialHeight", height);
    setLevels(h, "airTemperature", temperature);
    setLevels(h, "dewpointTemperature", dewPoint);
    setLevels(h, "windDirection", direction);
    setLevels(h, "windSpeed", speed);
  }
  if (!shears.empty()) {
    setLevels(h, "absoluteWindShearIn1KmLayerBelow", below);
    setLevels(h, "absoluteWindShearIn1KmLayerAbove", above);
  }

  setLong(h, "pack", 1);
  const void *message = nullptr;
  std::size_t length = 0;
  check(codes_get_message(h, &message, &length), "message");
  const auto *bytes = static_cast<const std::uint8_t *>(message);
  return {bytes, bytes + length};
}

} // namespace zuf
