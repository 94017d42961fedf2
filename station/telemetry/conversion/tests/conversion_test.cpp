#include "telemetry/telemetry_channel.h"
#include "telemetry/trend_filter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace telemetry;

namespace {

// With RefPeriod = P = 1000, R01 = 30, R02 = 29 and A = 1 the resistance
// ratio is exactly 1000, so B picks the temperature: T = B / ln 1000 - 273.16.
Calibration calForTemperature(double celsius) {
  Calibration c;
  c.A = 1.0f;
  c.R01 = 30.0f;
  c.R02 = 29.0f;
  c.C = 0.0f;
  c.B = static_cast<float>((celsius + 273.16) * std::log(1000.0));
  return c;
}

// With RefPeriod = HumPeriod and R01 - R02 = 1, humidity is K + N + M.
Calibration calForHumidity(double percent) {
  Calibration c;
  c.R01 = 30.0f;
  c.R02 = 29.0f;
  c.K = static_cast<float>(percent);
  c.N = 0.0f;
  c.M = 0.0f;
  return c;
}

struct TempCase {
  std::string name;
  uint16_t ref, p1, p2, lastBefore;
  Calibration cal;
  double expected;
  int invalid;
  uint16_t lastAfter;
};

// Temperature for period P under calForTemperature(20): B / ln(1000 (30 P/1000 - 29)) - 273.16.
double at20For(int p) {
  const double b = static_cast<float>(293.16 * std::log(1000.0));
  return b / std::log(1000.0 * (30.0 * p / 1000.0 - 29.0)) - 273.16;
}

TEST(TelemetryConversion, TemperatureCases) {
  const Calibration at20 = calForTemperature(20.0);
  const std::vector<TempCase> cases = {
      {"reference 0 keeps last period", 0, 1000, 1000, 777, at20, 0.0, 1, 777},
      {"close periods are averaged", 1000, 1000, 1100, 0, at20, at20For(1050), 0, 1050},
      {"far periods, last near P2", 1000, 1000, 2000, 1900, at20, at20For(2000), 0, 2000},
      {"far periods, last near P1", 1000, 1000, 2000, 1000, at20, 20.0, 0, 1000},
      {"zero period is stored and flagged", 1000, 0, 0, 500, at20, 0.0, 1, 0},
      {"20 C plain", 1000, 1000, 1000, 0, at20, 20.0, 0, 1000},
      {"60 C is 99.9 flagged", 1000, 1000, 1000, 0, calForTemperature(60.0), 99.9, 1, 1000},
      {"-95 C is -99.9 flagged", 1000, 1000, 1000, 0, calForTemperature(-95.0), -99.9, 1, 1000},
      {"negative resistance is -99.9 flagged", 1000, 900, 900, 0, at20, -99.9, 1, 900},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TelemetryChannel ch;
    ch.RefPeriod = c.ref;
    ch.TempPeriod1 = c.p1;
    ch.TempPeriod2 = c.p2;
    uint16_t last = c.lastBefore;
    EXPECT_NEAR(convertTemperature(ch, last, c.cal), c.expected, 1e-3);
    EXPECT_EQ(ch.TempInvalid, c.invalid);
    EXPECT_EQ(last, c.lastAfter);
  }
}

TEST(TelemetryConversion, ZeroResistanceJudgesMinusCMinusKelvin) {
  // x = 0 gives ln x = -inf and B / y = 0, so T = -C - 273.16.
  Calibration c = calForTemperature(20.0);
  c.R01 = 29.0f;
  c.C = -300.0f;
  TelemetryChannel ch;
  ch.RefPeriod = ch.TempPeriod1 = ch.TempPeriod2 = 1000;
  uint16_t last = 0;
  EXPECT_NEAR(convertTemperature(ch, last, c), 26.84, 1e-3);
  EXPECT_EQ(ch.TempInvalid, 0);
}

TEST(TelemetryConversion, FlagsAreOnlyEverSet) {
  TelemetryChannel ch;
  ch.RefPeriod = ch.TempPeriod1 = ch.TempPeriod2 = ch.HumPeriod = 1000;
  ch.TempInvalid = 1;
  ch.HumInvalid = 1;
  uint16_t last = 0;
  EXPECT_NEAR(convertTemperature(ch, last, calForTemperature(10.0)), 10.0, 1e-3);
  EXPECT_NEAR(convertHumidity(ch, calForHumidity(40.0), 0), 40.0, 1e-4);
  EXPECT_EQ(ch.TempInvalid, 1);
  EXPECT_EQ(ch.HumInvalid, 1);
}

struct HumCase {
  std::string name;
  int type;
  uint16_t ref, hum;
  Calibration cal;
  double expected;
  int invalid;
};

TEST(TelemetryConversion, HumidityCases) {
  Calibration poly;
  poly.K = 1.0f;
  poly.N = 2.0f;
  poly.M = 0.1f;
  poly.M1 = 0.01f;
  const std::vector<HumCase> cases = {
      {"plain", 0, 1000, 1000, calForHumidity(55.0), 55.0, 0},
      {"120 is 100 unflagged", 0, 1000, 1000, calForHumidity(120.0), 100.0, 0},
      {"150 is still 100", 0, 1000, 1000, calForHumidity(150.0), 100.0, 0},
      {"151 is 101 flagged", 0, 1000, 1000, calForHumidity(151.0), 101.0, 1},
      {"-5 is 0 unflagged", 0, 1000, 1000, calForHumidity(-5.0), 0.0, 0},
      {"-10 is still 0", 0, 1000, 1000, calForHumidity(-10.0), 0.0, 0},
      {"-11 is -1 flagged", 0, 1000, 1000, calForHumidity(-11.0), -1.0, 1},
      {"reference 0 is 0 flagged", 0, 0, 1000, calForHumidity(55.0), 0.0, 1},
      {"type 2 uses the resistance too", 2, 1000, 1000, calForHumidity(55.0), 55.0, 0},
      {"type 1 needs no reference", 1, 0, 10, poly, 1.0 + 20.0 + 10.0 + 10.0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TelemetryChannel ch;
    ch.RefPeriod = c.ref;
    ch.HumPeriod = c.hum;
    EXPECT_NEAR(convertHumidity(ch, c.cal, c.type), c.expected, 1e-4);
    EXPECT_EQ(ch.HumInvalid, c.invalid);
  }
}

TEST(TelemetryConversion, PeriodsFromCountsAndFrequencies) {
  EXPECT_EQ(periodFromCount(10000), 8000);
  EXPECT_EQ(periodFromCount(65535), 52428);
  EXPECT_EQ(periodFromCount(1), 0);
  TelemetryChannel ch;
  storeModuleReading(ch, 0x05, 0x11, {10000, 20000, 12500, 20010});
  EXPECT_EQ(ch.EchoByte, 0x05);
  EXPECT_EQ(ch.Status, 0x11);
  EXPECT_EQ(ch.RefPeriod, 8000);
  EXPECT_EQ(ch.TempPeriod1, 16000);
  EXPECT_EQ(ch.HumPeriod, 10000);
  EXPECT_EQ(ch.TempPeriod2, 16008);
  EXPECT_EQ(periodFromFrequency(1000.0), 1000);
  EXPECT_EQ(periodFromFrequency(3.0), 333333 & 0xFFFF);
  EXPECT_EQ(periodFromFrequency(0.0), 0);
  EXPECT_EQ(periodFromFrequency(-5.0), 0);
  EXPECT_EQ(initialChannel(0).TempInvalid, 0);
  EXPECT_EQ(initialChannel(1).TempInvalid, 1);
  EXPECT_EQ(initialChannel(1).HumInvalid, 1);
}

TEST(TelemetryConversion, CalibrationMessagesOverwriteByName) {
  TelemetryConverter conv;
  EXPECT_TRUE(conv.setCalibrationValue("R1", 31.5f));
  EXPECT_TRUE(conv.setCalibrationValue("AM", 0.25f));
  EXPECT_FALSE(conv.setCalibrationValue("ZZ", 1.0f));
  EXPECT_FLOAT_EQ(conv.calibration().R01, 31.5f);
  EXPECT_FLOAT_EQ(conv.calibration().M, 0.25f);
  EXPECT_FLOAT_EQ(conv.calibration().R02, 29.7f);
}

TEST(TelemetryConversion, BothChannelsShareTheLastAcceptedPeriod) {
  TelemetryConverter conv;
  conv.setCalibration(calForTemperature(0.0), 0);
  TelemetryChannel serial, server = initialChannel(1);
  serial.RefPeriod = 1000;
  serial.TempPeriod1 = serial.TempPeriod2 = 1900;
  conv.temperature(serial);
  EXPECT_EQ(conv.lastAcceptedPeriod(), 1900);
  // Far apart periods on the other channel: P2 wins because it is near the
  // period the first channel just accepted.
  server.RefPeriod = 1000;
  server.TempPeriod1 = 1000;
  server.TempPeriod2 = 2000;
  conv.temperature(server);
  EXPECT_EQ(conv.lastAcceptedPeriod(), 2000);
}

TEST(TelemetryConversion, CalibrationChangesNeverTearAConversion) {
  // One thread converts while the other swaps between two calibrations; every
  // result must be one of the two temperatures, never a mix of both.
  TelemetryConverter conv;
  const Calibration cold = calForTemperature(-40.0);
  Calibration warm = calForTemperature(25.0);
  warm.C = 10.0f;
  warm.B = static_cast<float>((25.0 + 10.0 + 273.16) * std::log(1000.0));
  conv.setCalibration(cold, 0);
  std::atomic<bool> stop{false};
  std::thread ui([&] {
    for (int i = 0; !stop; ++i) {
      conv.setCalibration(i % 2 ? warm : cold, 0);
    }
  });
  int bad = 0;
  for (int i = 0; i < 20000; ++i) {
    TelemetryChannel ch;
    ch.RefPeriod = ch.TempPeriod1 = ch.TempPeriod2 = 1000;
    const double t = conv.temperature(ch);
    if (std::abs(t + 40.0) > 1e-3 && std::abs(t - 25.0) > 1e-3) {
      ++bad;
    }
  }
  stop = true;
  ui.join();
  EXPECT_EQ(bad, 0);
}

struct TrendCase {
  std::string name;
  std::vector<std::pair<int, double>> samples;
  int at;
  double expected;
};

TEST(TrendFilter, EstimateCases) {
  const std::vector<TrendCase> cases = {
      {"empty", {}, 10, 0.0},
      {"two samples give 0", {{1, 5.0}, {2, 6.0}}, 2, 0.0},
      {"three samples leave the middle one", {{100, 1.0}, {101, 5.0}, {102, 3.0}}, 102, 3.0},
      {"outliers dropped from six",
       {{50, 10.0}, {51, 10.0}, {52, 30.0}, {53, 10.0}, {54, -20.0}, {55, 10.0}},
       55,
       10.0},
      {"equal values drop the default slots", {{7, 2.5}, {8, 2.5}, {9, 2.5}, {10, 2.5}}, 10, 2.5},
      {"sample clock standing at 0", {{0, 4.0}, {0, 5.0}, {0, 6.0}}, 0, 5.0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TrendFilter f;
    for (auto [t, v] : c.samples) {
      f.push(t, v);
    }
    EXPECT_NEAR(f.estimate(c.at), c.expected, 1e-3);
  }
}

TEST(TrendFilter, SlopeUsesTheSumDenominator) {
  // Near time 0 the odd denominator still yields a slope; with a perfect line
  // y = t the fit gives b = (n Sxy - Sx Sy) / (n Sxx + Sx^2).
  TrendFilter f;
  for (int t = 1; t <= 3; ++t) {
    f.push(t, t);
  }
  // All: Sx = 6, Sy = 6, Sxy = Sxx = 14 -> b = 6/78, a = (6 - 6b)/3.
  // Residuals: slot 0 negative, slot 2 positive -> slot 1 (t = 2) remains
  // alone, where b' = 0 and a' = 2.
  EXPECT_NEAR(f.estimate(100), 2.0, 1e-9);
}

TEST(TrendFilter, RingWrapsAtCapacity) {
  TrendFilter f(3);
  for (int t = 0; t < 5; ++t) {
    f.push(t, t);
  }
  EXPECT_EQ(f.count(), 3);
  EXPECT_EQ(f.position(), 2);
  EXPECT_EQ(TrendFilter(99).capacity(), TrendFilter::kMaxCapacity);
}

} // namespace
