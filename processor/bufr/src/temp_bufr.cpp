#include "bufr/temp_bufr.h"

#include "bufr_bit_writer.h"
#include "platform/package_version.h"
#include "table_b.h"
#include "telegrams/kn4_telegramm_creator.h"

#include <cmath>
#include <limits>
#include <optional>

namespace zuf {

namespace {

// Section 1.
constexpr std::uint32_t kMasterTable = 0;          // meteorology
constexpr std::uint32_t kMasterTablesVersion = 36; // a version that holds the template and its elements
// The originating centre is not known to the station: the code figure for missing.
constexpr std::uint32_t kMissingCentre = 65535;
constexpr std::uint32_t kUpperAirCategory = 2; // vertical soundings (other than satellite)
constexpr std::uint32_t kTempSubCategory = 4;  // TEMP from fixed land stations
constexpr std::uint32_t kNoLocalSubCategory = 255;

// Section 3: one subset of observed data, not compressed, described by the template.
constexpr std::uint32_t kObservedData = 0x80;
constexpr std::uint32_t descriptor(int x, int y) {
  return (3u << 14) | (static_cast<std::uint32_t>(x) << 8) | static_cast<std::uint32_t>(y);
}

// Code figures of the identification.
constexpr double kLaunchTime = 18;          // time significance: radiosonde launch time
constexpr double kSolarCorrected = 5;       // solar corrected automatically by the radiosonde system
constexpr double kAuxiliaryRanging = 3;     // tracking: automatic with auxiliary ranging
constexpr double kRadar = 3;                // measuring equipment: radar
constexpr double kCelsiusZero = 273.15;     // K
constexpr double kNoHumidityCorrection = 0; // the humidity is reported as measured
constexpr double kOtherGroundSystem = 62;
constexpr double kHeightFromRadar = 2; // geopotential height calculated from radar height
constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();

using namespace table_b;

constexpr int kHeaderBits = 322;
constexpr int kMetadataBits = 164 + 420;
constexpr int kLevelBits = 176;
constexpr int kShearBits = 122;

constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5};

// The value in the element's unit, or all ones (missing) for a value not
// given or outside what the element can hold, as ecCodes writes it when
// asked to set such values missing rather than fail the message.
void put(BufrBitWriter &out, const Element &e, double value) {
  const std::uint32_t missing = (std::uint32_t{1} << e.width) - 1;
  if (std::isfinite(value)) {
    const double scaled = e.scale >= 0 ? value * kPowersOfTen[e.scale] : value / kPowersOfTen[-e.scale];
    const double n = std::round(scaled) - e.reference;
    if (n >= 0 && n < missing) {
      out.put(static_cast<std::uint32_t>(n), e.width);
      return;
    }
  }
  out.put(missing, e.width);
}

void put(BufrBitWriter &out, const Element &e, const std::optional<int> &value) {
  put(out, e, value ? static_cast<double>(*value) : kNotGiven);
}

// Values rounded to what the element keeps, so that the bytes do not depend
// on how a value a hair from a rounding edge is converted.
double onGrid(double value, double step) {
  return std::round(value / step) * step;
}

// The value in the element's unit (value × scale + offset) on its grid, or not given.
double orMissing(double value, double step, double scale = 1, double offset = 0) {
  return isValid(value) ? onGrid(value * scale + offset, step) : kNotGiven;
}

// A section-header value in whole octets, big-endian.
void putOctets(std::vector<std::uint8_t> &out, long long value, int octets, const char *what) {
  if (value < 0 || value >= (1LL << (8 * octets))) {
    throw BufrEncodeError(std::string(what) + ": " + std::to_string(value) + " does not fit in " +
                          std::to_string(octets) + " octet(s)");
  }
  for (int k = octets - 1; k >= 0; --k) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
  }
}

// An IA5 text left-aligned in its characters, blank-filled, or all ones when empty.
void putText(BufrBitWriter &out, const std::string &text, int characters, const char *what) {
  if (text.empty()) {
    out.putOnes(8 * characters);
    return;
  }
  if (text.size() > static_cast<std::size_t>(characters)) {
    throw BufrEncodeError(std::string(what) + ": \"" + text + "\" is longer than " +
                          std::to_string(characters) + " characters");
  }
  for (char c : text) {
    if (c < ' ' || c > '~') {
      throw BufrEncodeError(std::string(what) + ": \"" + text + "\" is not plain ASCII");
    }
  }
  for (int k = 0; k < characters; ++k) {
    out.put(static_cast<std::size_t>(k) < text.size() ? static_cast<unsigned char>(text[k]) : ' ', 8);
  }
}

void putWigos(BufrBitWriter &out, const WigosIdentifier &id) {
  put(out, kWigosSeries, id.series);
  put(out, kWigosIssuer, id.issuer);
  put(out, kWigosIssueNumber, id.issueNumber);
  putText(out, id.local, kWigosLocalCharacters, "WIGOS local identifier");
}

void putStation(BufrBitWriter &out, const LaunchSite &site) {
  put(out, kBlockNumber, site.blockNumber);
  put(out, kStationNumber, site.stationNumber);
  out.putOnes(kShipIdentifierBits);
  put(out, kRadiosondeType, site.radiosondeType);
  put(out, kRadiationCorrection, kSolarCorrected);
  put(out, kTrackingTechnique, kAuxiliaryRanging);
  put(out, kMeasuringEquipment, kRadar);
}

void putMetadata(BufrBitWriter &out, const LaunchSite &site) {
  putText(out, site.serialNumber, kSerialNumberCharacters, "radiosonde serial number");
  out.putOnes(kAscensionNumberBits + kReleaseNumberBits + 8 * kObserverCharacters + kCompletenessBits +
              kConfigurationBits);
  put(out, kHumidityCorrection, kNoHumidityCorrection);
  put(out, kGroundSystem, kOtherGroundSystem);
  for (int bits : kBalloonAndSensorBits) {
    out.putOnes(bits);
  }
  put(out, kHeightCalculation, kHeightFromRadar);
  putText(out, site.software, kSoftwareCharacters, "software identification");
  put(out, kTerminationReason,
      site.termination ? static_cast<double>(static_cast<int>(*site.termination)) : kNotGiven);
}

void putLaunch(BufrBitWriter &out, const LaunchSite &site) {
  put(out, kTimeSignificance, kLaunchTime);
  put(out, kYear, site.year);
  put(out, kMonth, site.month);
  put(out, kDay, site.day);
  put(out, kHour, site.hour);
  put(out, kMinute, site.minute);
  put(out, kSecond, site.second);
  put(out, kLatitude, onGrid(site.latitude, 1e-5));
  put(out, kLongitude, onGrid(site.longitude, 1e-5));
  put(out, kStationGroundHeight, onGrid(site.stationHeight, 0.1));
  put(out, kBarometerHeight, site.barometerHeight ? onGrid(*site.barometerHeight, 0.1) : kNotGiven);
  // Without a release height of its own the sonde is released at the station.
  put(out, kHeight, std::round(site.releaseHeight.value_or(site.stationHeight)));
  put(out, kElevationQuality, kNotGiven);

  const LaunchClouds &c = site.clouds;
  put(out, kVerticalSignificance, c.verticalSignificance);
  put(out, kCloudAmount, c.amount);
  put(out, kCloudBase, c.baseHeight);
  put(out, kCloudType, c.low);
  put(out, kCloudType, c.middle);
  put(out, kCloudType, c.high);
  put(out, kVerticalSignificance, kNotGiven);
  put(out, kWaterTemperature, kNotGiven);
}

void putLevel(BufrBitWriter &out, const SoundingLevel &l, bool fine) {
  put(out, kTimePeriod, orMissing(l.time, 1));
  out.put(l.flags, kSoundingSignificance.width);
  if (fine) {
    put(out, kFinePressure, orMissing(l.pressure, 1, 100)); // Pa
    put(out, kFineGeopotentialHeight, orMissing(l.height, 0.1));
  } else {
    put(out, kPressure, orMissing(l.pressure, 10, 100));
    put(out, kGeopotentialHeight, orMissing(l.height, 1));
  }
  put(out, kLatitudeDisplacement, orMissing(l.latitudeDisplacement, 1e-5));
  put(out, kLongitudeDisplacement, orMissing(l.longitudeDisplacement, 1e-5));
  put(out, kAirTemperature, orMissing(l.temperature, 0.01, 1, kCelsiusZero));
  put(out, kDewPoint, orMissing(l.dewPoint, 0.01, 1, kCelsiusZero));
  const double speed = orMissing(l.speed, 0.1);
  double direction = orMissing(l.direction, 1);
  // 0 is a calm and 360 a wind from the north.
  if (speed == 0) {
    direction = 0;
  } else if (direction == 0) {
    direction = 360;
  }
  put(out, kWindDirection, direction);
  put(out, kWindSpeed, speed);
}

void putShear(BufrBitWriter &out, const WindShearLevel &s) {
  put(out, kTimePeriod, orMissing(s.time, 1));
  out.put(kMaximumWindLevel, kSoundingSignificance.width);
  put(out, kPressure, orMissing(s.pressure, 10, 100));
  put(out, kLatitudeDisplacement, orMissing(s.latitudeDisplacement, 1e-5));
  put(out, kLongitudeDisplacement, orMissing(s.longitudeDisplacement, 1e-5));
  put(out, kShearBelow, orMissing(s.below, 0.1));
  put(out, kShearAbove, orMissing(s.above, 0.1));
}

} // namespace

std::vector<std::uint8_t> encodeTempBufr(const LaunchSite &site, const std::vector<SoundingLevel> &levels,
                                         const std::vector<WindShearLevel> &shears, BufrTemplate form) {
  // The replication factors count what follows in full; they cannot be missing.
  if (levels.size() >= (std::size_t{1} << kExtendedReplicationBits)) {
    throw BufrEncodeError("one report holds at most 65535 levels, not " + std::to_string(levels.size()));
  }
  if (shears.size() >= (std::size_t{1} << kReplicationBits)) {
    throw BufrEncodeError("one report holds at most 255 wind shears, not " + std::to_string(shears.size()));
  }
  const bool wigos = form == BufrTemplate::HighResolution309057;
  BufrBitWriter data(kHeaderBits + kMetadataBits + 24 + kLevelBits * levels.size() +
                     kShearBits * shears.size());
  if (wigos) {
    putWigos(data, site.wigos);
  }
  putStation(data, site);
  if (wigos) {
    putMetadata(data, site);
  }
  putLaunch(data, site);
  data.put(static_cast<std::uint32_t>(levels.size()), kExtendedReplicationBits);
  for (const SoundingLevel &l : levels) {
    putLevel(data, l, wigos);
  }
  data.put(static_cast<std::uint32_t>(shears.size()), kReplicationBits);
  for (const WindShearLevel &s : shears) {
    putShear(data, s);
  }
  const std::vector<std::uint8_t> section4 = data.finish();

  constexpr long long kSection0 = 8, kSection1 = 22, kSection3 = 9, kSection5 = 4;
  const long long length4 = 4 + static_cast<long long>(section4.size());
  const long long total = kSection0 + kSection1 + kSection3 + length4 + kSection5;
  std::vector<std::uint8_t> m;
  m.reserve(static_cast<std::size_t>(total));
  m.insert(m.end(), {'B', 'U', 'F', 'R'});
  putOctets(m, total, 3, "message length");
  putOctets(m, 4, 1, "edition");

  putOctets(m, kSection1, 3, "section 1 length");
  putOctets(m, kMasterTable, 1, "master table");
  putOctets(m, kMissingCentre, 2, "centre");
  putOctets(m, 0, 2, "sub-centre");
  putOctets(m, 0, 1, "update sequence number");
  putOctets(m, 0, 1, "optional section flag");
  putOctets(m, kUpperAirCategory, 1, "data category");
  putOctets(m, kTempSubCategory, 1, "international data sub-category");
  putOctets(m, kNoLocalSubCategory, 1, "local data sub-category");
  putOctets(m, kMasterTablesVersion, 1, "master tables version");
  putOctets(m, 0, 1, "local tables version");
  putOctets(m, site.year, 2, "typical year");
  putOctets(m, site.month, 1, "typical month");
  putOctets(m, site.day, 1, "typical day");
  putOctets(m, site.hour, 1, "typical hour");
  putOctets(m, site.minute, 1, "typical minute");
  putOctets(m, site.second, 1, "typical second");

  putOctets(m, kSection3, 3, "section 3 length");
  putOctets(m, 0, 1, "reserved");
  putOctets(m, 1, 2, "number of subsets");
  putOctets(m, kObservedData, 1, "data flags");
  putOctets(m, descriptor(9, wigos ? 57 : 52), 2, "descriptor");

  putOctets(m, length4, 3, "section 4 length");
  putOctets(m, 0, 1, "reserved");
  m.insert(m.end(), section4.begin(), section4.end());

  m.insert(m.end(), {'7', '7', '7', '7'});
  return m;
}

std::string groundSoftware() {
  return ("Zuf " + std::string(platform::packageVersion())).substr(0, kSoftwareCharacters);
}

std::vector<SoundingLevel> qualityControlled(std::vector<SoundingLevel> levels) {
  for (SoundingLevel &l : levels) {
    if (isValid(l.dewPoint) && isValid(l.temperature) && l.dewPoint > l.temperature) {
      l.dewPoint = l.temperature;
    }
  }
  return levels;
}

std::vector<std::uint8_t> encodeSoundingBufr(KN4TelegrammCreator &flight, BufrTemplate form) {
  const std::vector<SoundingLevel> levels = qualityControlled(soundingLevels(flight));
  LaunchSite site = launchSiteOf(flight.analyser().collector().info());
  site.software = groundSoftware();
  return encodeTempBufr(site, levels, windShearLevels(flight), form);
}

} // namespace zuf
