// The loop's arithmetic: range, angle window and normalisation, drive offsets,
// smoothing, channel choice, the raw file's line texts.
#include "engine/meteo.h"
#include "range_record.h"
#include "station/flight_file_names.h"
#include "telemetry/acquisition_math.h"
#include "telemetry/measurement_state.h"
#include "telemetry/raw_data_file.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace telemetry;

namespace {

TEST(AcquisitionMath, RangeFromRecord) {
  struct Case {
    const char *name;
    RangeRecordBytes r;
    int shift;
    double km;
  };
  const Case cases[] = {
      {"fine and coarse", rangeRecord(0, 10, 100), 0, (100 + 400) * 0.015},
      {"shift in metres", rangeRecord(0, 10, 100), -500, (100 + 400) * 0.015 - 0.5},
      {"status bit 7 adds 124.5 km", rangeRecord(0x80, 10, 100), 0, 7.5 + 124.5},
      {"below the minimum", rangeRecord(0, 0, 1), 0, 0.03},
      {"negative after the shift", rangeRecord(0, 0, 8), -500, 0.03},
      {"low status bits do not count", rangeRecord(0x03, 1, 0), 0, 0.6},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(rangeFromRecord(c.r, c.shift), c.km) << c.name;
  }
}

TEST(AcquisitionMath, TelemetryStatusMasks) {
  // Temperature: bit 0 or bit 4, or bits 1 and 3 together. Humidity: bits 0, 2, 4.
  struct Case {
    uint8_t status;
    bool temperature;
    bool humidity;
  };
  const Case cases[] = {{0x00, false, false}, {0x01, true, true},  {0x10, true, true},  {0x02, false, false},
                        {0x08, false, false}, {0x0A, true, false}, {0x04, false, true}, {0xE0, false, false}};
  for (const auto &c : cases) {
    EXPECT_EQ(temperatureStatusInvalid(c.status), c.temperature) << int(c.status);
    EXPECT_EQ(humidityStatusInvalid(c.status), c.humidity) << int(c.status);
  }
}

TEST(AcquisitionMath, ElevationWindowAndNormalisation) {
  EXPECT_FALSE(elevationInWindow(250.0));
  EXPECT_FALSE(elevationInWindow(-20.0));
  EXPECT_FALSE(elevationInWindow(200.0));
  EXPECT_TRUE(elevationInWindow(-19.9));
  EXPECT_TRUE(elevationInWindow(199.9));

  struct Case {
    double az, el, wantAz, wantEl;
  };
  const Case cases[] = {
      {30, 95, 210, 85}, {300, 95, 120, 85}, {-10, 40, 350, 40},
      {725, 10, 5, 10},  {360, 0, 0, 0},     {-720.5, 90, 359.5, 90},
  };
  for (const auto &c : cases) {
    double az = c.az, el = c.el;
    normaliseAngles(az, el);
    EXPECT_NEAR(az, c.wantAz, 1e-9) << c.az << " " << c.el;
    EXPECT_NEAR(el, c.wantEl, 1e-9) << c.az << " " << c.el;
  }
}

TEST(AcquisitionMath, FlipOverBeyond18000Codes) {
  EXPECT_FALSE(flipOverOffsets(18000, 3000));
  EXPECT_FALSE(flipOverOffsets(-18000, 3000));
  EXPECT_EQ(flipOverOffsets(18001, 3000), (DriveOffsets{-10000, 4000}));
  EXPECT_EQ(flipOverOffsets(-18001, 6000), (DriveOffsets{10000, -2000}));
}

TEST(AcquisitionMath, TrackingOffsets) {
  struct Case {
    const char *name;
    std::array<uint16_t, 4> s; // S1..S4
    int k;
    int elevationCode;
    DriveOffsets want;
  };
  const Case cases[] = {
      {"balanced", {100, 100, 100, 100}, 1000, 3000, {0, 0}},
      {"right and up", {300, 100, 100, 300}, 100, 3000, {50, 50}},
      {"truncated toward zero", {100, 101, 200, 100}, 100, 3000, {-33, 0}},
      {"negative truncation", {1, 0, 2, 0}, 100, 3000, {-33, 0}},
      {"S1 = S3 = 0", {0, 100, 0, 300}, 1000, 3000, {0, 500}},
      {"S2 = S4 = 0", {300, 0, 100, 0}, 1000, 3000, {500, 0}},
      {"beyond the zenith", {300, 100, 100, 300}, 100, 5001, {-50, 50}},
      {"at the zenith", {300, 100, 100, 300}, 100, 5000, {50, 50}},
      {"no overflow", {65535, 0, 0, 65535}, 1000000, 3000, {1000000, 1000000}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(trackingOffsets(c.s, c.k, c.elevationCode), c.want) << c.name;
  }
}

TEST(AcquisitionMath, SmoothingWeighsSamplesByDriveSince) {
  TrackingHistory h;
  for (int i = 0; i < kSignalRingSize; ++i) {
    h.SignalRing[0][size_t(i)] = 100;
    h.SignalRing[1][size_t(i)] = 100;
  }
  h.SignalRing[0][2] = 1000;
  h.SignalRing[1][2] = 1000;
  // With no drive all six weigh the same.
  auto s = smoothSignals(h);
  EXPECT_EQ(s[0], 250);
  EXPECT_EQ(s[1], 250);
  // The antenna moved 3 codes in azimuth since every other sample: they
  // weigh 1/10; elevation did not move.
  for (int i = 0; i < kSignalRingSize; ++i) {
    h.AzDriveSince[size_t(i)] = i == 2 ? 0 : 3;
  }
  s = smoothSignals(h);
  EXPECT_EQ(s[0], uint16_t(std::trunc((1000 + 5 * 10) / 1.5 + 0.5)));
  EXPECT_EQ(s[1], 250);
  // Rounding half up.
  TrackingHistory half;
  half.SignalRing[2] = {1, 2, 1, 2, 1, 2};
  EXPECT_EQ(smoothSignals(half)[2], 2);
}

TEST(AcquisitionMath, StrongestChannelFirstMaximumWins) {
  std::array<int, kReceiverChannels> levels{};
  levels[4] = 9;
  levels[12] = 9;
  EXPECT_EQ(strongestChannel(levels), 4);
  EXPECT_EQ(strongestChannel(std::array<int, kReceiverChannels>{}), 0);
  ReceiverStateBytes rs{};
  rs[8 + 20] = 200;
  rs[4] = 250; // the signal level byte is not a channel
  EXPECT_EQ(strongestChannel(rs), 20);
}

TEST(AcquisitionMath, TransmitterFollowsWithinItsBand) {
  EXPECT_EQ(transmitterKilohertz(7, 0), 1677000u);
  EXPECT_EQ(transmitterKilohertz(7, 3), 1680000u);
  EXPECT_EQ(transmitterKilohertz(18, 5), 1690000u);
  EXPECT_EQ(transmitterKilohertz(2, -5), 1670000u);
  EXPECT_EQ(transmitterKilohertz(2, 2147483647), 1690000u);
}

TEST(AcquisitionMath, HeightOfTheSondeIsTheProcessors) {
  EXPECT_NEAR(sondeHeightKm(3.0, 90.0), 3.0, 1e-12);
  EXPECT_EQ(sondeHeightKm(0.0, 40.0), 0.0);
  // The screen, the questions and the launch detection decide on the height
  // the processor will compute from the recorded range and elevation.
  for (const double range : {0.024, 0.12, 1.0, 10.0, 35.0, 120.0, 200.0}) {
    for (const double elevation : {-0.5, 0.0, 1.5, 12.0, 30.0, 60.0, 89.0}) {
      const double processor = zuf::heightFromSlantRange(range * 1000, 0, elevation * M_PI / 180) / 1000;
      EXPECT_NEAR(sondeHeightKm(range, elevation), processor, 1e-9) << range << " km at " << elevation;
    }
  }
  // Far out the earth's curvature counts: 120 km at 1.5 degrees is not D sin(e).
  EXPECT_GT(sondeHeightKm(120.0, 1.5) - 120.0 * std::sin(1.5 * M_PI / 180), 0.9);
}

TEST(AcquisitionMath, FixKeepsItsHeightWithItsPosition) {
  const SondeFix fix = SondeFix::at(10.0, 45.0, 30.0, 1234);
  EXPECT_DOUBLE_EQ(fix.Height, sondeHeightKm(10.0, 30.0));
  EXPECT_NEAR(fix.groundDistanceKm(), 10.0 * std::cos(M_PI / 6), 1e-12);
  EXPECT_EQ(fix.Tick, 1234u);
}

TEST(RawDataLines, ExactFormats) {
  EXPECT_EQ(rangeLine(0, 8, 0, 0), "\nD\t0\t8\t0\t00");
  EXPECT_EQ(rangeLine(125, 65535, 255, 0x83), "\nD\t125\t65535\t255\t83");
  EXPECT_EQ(telemetryLine(7, 8000, 1234, 40000, 1250, 0x1f), "\nT\t7\t8000\t1234\t40000\t1250\t1f");
  EXPECT_EQ(sweepLine(3, 7, 10, 1), "\nF\t3\t7\t10\t01");
  EXPECT_EQ(receiverLine(3, 200, 7, 7, 0), "\nF\t3\t200\t7\t7\t00");
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 7;
  EXPECT_EQ(station::FlightFileNames::rawData("/archive/2026/March", t),
            "/archive/2026/March/20260305-0907.cd");
}

} // namespace
