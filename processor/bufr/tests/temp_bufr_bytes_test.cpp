// The packed report against the same report packed by ecCodes from the same
// values, byte for byte: simulated flights, and made-up levels that take
// every element to the ends of its range.
#include "bufr/temp_bufr.h"

#include "decoded_temp.h"
#include "reference_eccodes_encoder.h"
#include "simulated_flight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zuf;

namespace {

void expectSameBytes(const std::vector<std::uint8_t> &packed, const std::vector<std::uint8_t> &reference) {
  ASSERT_EQ(packed.size(), reference.size());
  const auto diff = std::mismatch(packed.begin(), packed.end(), reference.begin());
  EXPECT_TRUE(diff.first == packed.end()) << "first difference at byte " << (diff.first - packed.begin());
}

struct FlightCase {
  const char *what;
  std::vector<std::string> options;
  bool emptyProbe = false;
};

constexpr BufrTemplate kTemplates[] = {BufrTemplate::HighResolution309057,
                                       BufrTemplate::HighResolution309052};

class SameBytesAsEccodes : public ::testing::TestWithParam<FlightCase> {};

TEST_P(SameBytesAsEccodes, ForASimulatedFlight) {
  SimulatedFlight sim(GetParam().options, GetParam().emptyProbe);
  ASSERT_TRUE(sim.creator);
  KN4TelegrammCreator &flight = *sim.creator;
  LaunchSite site = launchSiteOf(sim.collector.info());
  site.software = groundSoftware();
  const std::vector<SoundingLevel> levels = qualityControlled(soundingLevels(flight));
  const std::vector<WindShearLevel> shears = windShearLevels(flight);
  ASSERT_FALSE(levels.empty());
  for (const BufrTemplate form : kTemplates) {
    SCOPED_TRACE(form == BufrTemplate::HighResolution309057 ? "3 09 057" : "3 09 052");
    expectSameBytes(encodeSoundingBufr(flight, form), referenceTempBufr(site, levels, shears, form));
  }
  if (std::string(GetParam().what) == "jet") {
    EXPECT_FALSE(shears.empty());
  }
}

const std::vector<std::string> kStation{"--station-index", "27612", "--alt",     "150",
                                        "--cloud",         "62654", "--fm-code", "27"};

std::vector<std::string> with(std::vector<std::string> options, const std::vector<std::string> &more) {
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Flights, SameBytesAsEccodes,
    ::testing::Values(
        FlightCase{"isa", with(kStation, {"--launch", "2026-01-15 00:00", "--atmosphere", "isa", "--lat",
                                          "-33", "--lon", "150"})},
        FlightCase{"midlatitude",
                   with(kStation, {"--launch", "2026-07-03 11:30", "--atmosphere", "midlatitude"})},
        FlightCase{"jet", with(kStation, {"--launch", "2026-01-15 00:00", "--atmosphere", "jet"})},
        // Telemetry and radar gaps, no sonde type and no clouds in the information file.
        FlightCase{"gaps",
                   {"--launch", "2026-01-15 00:00", "--atmosphere", "midlatitude", "--dropouts", "--noise"}},
        FlightCase{"every_second",
                   with(kStation, {"--launch", "2026-01-15 00:00", "--atmosphere", "isa", "--step", "1"})},
        FlightCase{"no_probe_samples", {"--launch", "2026-01-15 00:00"}, true}),
    [](const auto &info) { return std::string(info.param.what); });

LaunchSite plainSite() {
  LaunchSite s;
  s.blockNumber = 27;
  s.stationNumber = 612;
  s.year = 2026;
  s.month = 7;
  s.day = 3;
  s.hour = 11;
  s.minute = 30;
  s.latitude = 55.75;
  s.longitude = 37.62;
  s.stationHeight = 150.04;
  return s;
}

SoundingLevel plainLevel() {
  SoundingLevel l;
  l.time = 120;
  l.flags = kStandardLevel | kSignificantWindLevel;
  l.pressure = 850;
  l.height = 1457;
  l.latitudeDisplacement = 0.01234;
  l.longitudeDisplacement = -0.05678;
  l.temperature = 5.25;
  l.dewPoint = -1.3;
  l.direction = 275;
  l.speed = 12.3;
  return l;
}

// Every level element a step inside, at and beyond the ends of its range (the
// all-ones value is missing), and the wind's calm and north rule.
std::vector<SoundingLevel> edgeLevels() {
  std::vector<SoundingLevel> levels;
  const auto vary = [&](double SoundingLevel::*field, std::initializer_list<double> values) {
    for (double v : values) {
      SoundingLevel l = plainLevel();
      l.*field = v;
      levels.push_back(l);
    }
  };
  vary(&SoundingLevel::time, {-20000, -8193, -8192, -8191.6, 24574, 24574.4, 24575, 24576, kMissing});
  // hPa; to 1 Pa in 3 09 057, to 10 Pa in 3 09 052.
  vary(&SoundingLevel::pressure,
       {-5, -0.1, -0.04, 0, 1638.2, 1638.3, 1638.4, 2000, 2621.42, 2621.43, 2621.44, 12.345, kMissing});
  vary(&SoundingLevel::height,
       {-5000, -1001, -1000.1, -1000, 130070, 130071, 130072, 208713.4, 208713.5, 16504.26, kMissing});
  vary(&SoundingLevel::latitudeDisplacement,
       {-180, -90.00001, -90, 245.54430, 245.54431, 245.54432, kMissing});
  vary(&SoundingLevel::longitudeDisplacement, {-360, -180.00001, -180, 491.08862, 491.08863, kMissing});
  vary(&SoundingLevel::temperature, {-300, -273.16, -273.15, 382.19, 382.2, 382.21, kMissing});
  vary(&SoundingLevel::dewPoint, {-300, -273.16, -273.15, 382.19, 382.2, kMissing});
  vary(&SoundingLevel::direction, {-10, -0.6, 0, 0.4, 359.6, 360, 510, 511, 512, kMissing});
  vary(&SoundingLevel::speed, {-3, -0.1, 0, 0.04, 0.05, 409.4, 409.5, 409.6, kMissing});
  // A calm whose direction is not known, and a level with nothing known.
  SoundingLevel calm = plainLevel();
  calm.speed = 0;
  calm.direction = kMissing;
  levels.push_back(calm);
  levels.push_back(SoundingLevel{});
  SoundingLevel everyFlag = plainLevel();
  everyFlag.flags = kSurfaceLevel | kStandardLevel | kTropopauseLevel | kMaximumWindLevel |
                    kSignificantTemperatureLevel | kSignificantHumidityLevel | kSignificantWindLevel;
  levels.push_back(everyFlag);
  return levels;
}

std::vector<WindShearLevel> edgeShears() {
  WindShearLevel s;
  s.time = 2400;
  s.pressure = 250;
  s.latitudeDisplacement = 0.2;
  s.longitudeDisplacement = 0.9;
  s.below = 12.4;
  s.above = 8;
  WindShearLevel beyond = s;
  beyond.below = 409.5;
  beyond.above = -2;
  return {s, beyond, WindShearLevel{}};
}

struct MadeCase {
  const char *what;
  LaunchSite site;
  std::vector<SoundingLevel> levels;
  std::vector<WindShearLevel> shears;
};

std::vector<MadeCase> madeCases() {
  std::vector<MadeCase> cases;
  cases.push_back({"no levels, no clouds, unknown sonde type", plainSite(), {}, {}});
  cases.push_back({"edges of every level element", plainSite(), edgeLevels(), edgeShears()});
  cases.push_back({"levels without wind shears", plainSite(), {plainLevel(), plainLevel()}, {}});
  cases.push_back({"wind shears without levels", plainSite(), {}, edgeShears()});

  MadeCase clouds{"clouds and sonde type given", plainSite(), {plainLevel()}, {}};
  clouds.site.radiosondeType = 27;
  clouds.site.clouds = {7, 6, 1000, 32, 25, 14};
  cases.push_back(clouds);
  MadeCase some{"some cloud fields given", plainSite(), {plainLevel()}, {}};
  some.site.clouds.verticalSignificance = 0;
  some.site.clouds.amount = 0;
  some.site.clouds.high = 60;
  cases.push_back(some);

  // The identification at the ends of its elements.
  const auto site = [&](const char *what, auto change) {
    MadeCase c{what, plainSite(), {plainLevel()}, {}};
    change(c.site);
    cases.push_back(c);
  };
  site("station number at the end", [](LaunchSite &s) { s.stationNumber = 1022; });
  site("station number beyond", [](LaunchSite &s) { s.stationNumber = 1023; });
  site("station number negative", [](LaunchSite &s) { s.stationNumber = -5; });
  site("block number beyond", [](LaunchSite &s) { s.blockNumber = 128; });
  site("sonde type 254", [](LaunchSite &s) { s.radiosondeType = 254; });
  site("sonde type beyond", [](LaunchSite &s) { s.radiosondeType = 256; });
  site("south-west corner", [](LaunchSite &s) {
    s.latitude = -90;
    s.longitude = -180;
    s.stationHeight = -400;
  });
  site("north-east corner", [](LaunchSite &s) {
    s.latitude = 90;
    s.longitude = 180;
    s.stationHeight = 8848.86;
  });
  site("position beyond", [](LaunchSite &s) {
    s.latitude = -90.00001;
    s.longitude = 500;
    s.stationHeight = -400.1;
  });
  site("year beyond the data section's", [](LaunchSite &s) { s.year = 4096; });
  site("month beyond the data section's", [](LaunchSite &s) { s.month = 16; });
  site("cloud base at the ends", [](LaunchSite &s) {
    s.clouds.baseHeight = -400;
    s.clouds.amount = 15;
  });
  site("cloud base beyond", [](LaunchSite &s) {
    s.clouds.baseHeight = -1000;
    s.clouds.amount = 16;
    s.clouds.low = 63;
  });
  site("cloud base above its range", [](LaunchSite &s) { s.clouds.baseHeight = 20080; });
  site("cloud base rounding", [](LaunchSite &s) { s.clouds.baseHeight = 25; });
  // What only 3 09 057 carries.
  site("sounding metadata given", [](LaunchSite &s) {
    s.wigos = WigosIdentifier{0, 643, 2, "RU-MSK-27612"};
    s.serialNumber = "A1234567";
    s.software = "Zuf 0.1";
    s.termination = Termination::Burst;
    s.second = 59;
    s.barometerHeight = 151.26;
    s.releaseHeight = 148.6;
  });
  site("metadata at the ends", [](LaunchSite &s) {
    s.wigos = WigosIdentifier{14, 65534, 65534, "0123456789abcdef"};
    s.serialNumber = "ABCDEFGHIJKLMNOPQRST";
    s.software = "Zuf 12.345.6";
    s.termination = Termination::SignalLost;
  });
  site("WIGOS issuer beyond", [](LaunchSite &s) { s.wigos.issuer = 65535; });
  return cases;
}

TEST(SameBytesAsEccodes, ForMadeUpReports) {
  for (const MadeCase &c : madeCases()) {
    SCOPED_TRACE(c.what);
    for (const BufrTemplate form : kTemplates) {
      expectSameBytes(encodeTempBufr(c.site, c.levels, c.shears, form),
                      referenceTempBufr(c.site, c.levels, c.shears, form));
    }
  }
}

// ecCodes packs a NaN as zero (0 K, a calm from 0°); it is not a value, so it is missing.
TEST(TempReport, NotANumberIsMissing) {
  SoundingLevel l = plainLevel();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  l.temperature = nan;
  l.speed = nan;
  l.height = std::numeric_limits<double>::infinity();
  const DecodedTemp d = decodeTemp(encodeTempBufr(plainSite(), {l}));
  ASSERT_EQ(d.levels(), 1u);
  EXPECT_TRUE(missing(d.temperature[0]));
  EXPECT_TRUE(missing(d.speed[0]));
  EXPECT_TRUE(missing(d.height[0]));
  EXPECT_EQ(d.direction[0], 275);
}

// What cannot be packed at all fails with a message naming it, as ecCodes failed.
TEST(TempReport, WhatDoesNotFitIsRefused) {
  LaunchSite year = plainSite();
  year.year = 65536;
  LaunchSite month = plainSite();
  month.month = -1;
  const std::vector<SoundingLevel> tooMany(65536);
  LaunchSite serial = plainSite();
  serial.serialNumber = "ABCDEFGHIJKLMNOPQRSTU";
  LaunchSite software = plainSite();
  software.software = "Zuf \xd0\x98";
  LaunchSite wigos = plainSite();
  wigos.wigos.local = "0123456789abcdefg";
  struct {
    LaunchSite site;
    const std::vector<SoundingLevel> &levels;
    const char *names;
  } cases[] = {{year, {}, "year"},
               {month, {}, "month"},
               {plainSite(), tooMany, "65535 levels"},
               {serial, {}, "radiosonde serial number"},
               {software, {}, "software identification"},
               {wigos, {}, "WIGOS local identifier"}};
  for (const auto &c : cases) {
    try {
      encodeTempBufr(c.site, c.levels, {}, BufrTemplate::HighResolution309057);
      ADD_FAILURE() << c.names;
    } catch (const BufrEncodeError &e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
  }
  EXPECT_NO_THROW(encodeTempBufr(plainSite(), std::vector<SoundingLevel>(65535)));
}

} // namespace
