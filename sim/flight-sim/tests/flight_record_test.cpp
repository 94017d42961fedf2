// Noise, gaps, the two telemetry channels and the time zone of the names.
#include "flight_record.h"
#include "flightmodel/radiation.h"
#include "sim_test_support.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace flightsim;

namespace {

SimOptions options(std::vector<std::string> args) {
  ParseResult r = parseOptions(args, 0);
  EXPECT_TRUE(r.options) << r.error;
  return r.options.value_or(SimOptions{});
}

bool invalid(double v) {
  return v == kInvalidTelemetry;
}

} // namespace

TEST(FlightRecord, NoiseIsRealisticAndReproducible) {
  FlightRecord a = simulateRecord(options({"--noise", "--seed", "7", "--step", "1"}));
  FlightRecord b = simulateRecord(options({"--noise", "--seed", "7", "--step", "1"}));
  FlightRecord c = simulateRecord(options({"--noise", "--seed", "8", "--step", "1"}));
  ASSERT_EQ(a.channel0.size(), a.truth.size());
  double sum = 0, squares = 0, rangeSquares = 0;
  bool differs = false;
  for (std::size_t i = 1; i < a.truth.size(); ++i) {
    double d = a.channel0[i].temperature - a.truth[i].temperature;
    sum += d;
    squares += d * d;
    double dr = a.coordinates[i].rangeKm * 1000 - a.truth[i].radar.slantRange;
    rangeSquares += dr * dr;
    EXPECT_EQ(a.channel0[i].temperature, b.channel0[i].temperature);
    EXPECT_EQ(a.coordinates[i].azimuthDeg, b.coordinates[i].azimuthDeg);
    differs = differs || a.channel0[i].temperature != c.channel0[i].temperature;
    ASSERT_GE(a.channel0[i].humidity, 0);
    ASSERT_LE(a.channel0[i].humidity, 100);
    ASSERT_GE(a.coordinates[i].azimuthDeg, 0);
    ASSERT_LT(a.coordinates[i].azimuthDeg, 360);
  }
  double n = double(a.truth.size() - 1);
  // Slowly wandering errors: over a flight they average out to their spread.
  EXPECT_NEAR(sum / n, 0, 0.05);
  EXPECT_NEAR(std::sqrt(squares / n), 0.15, 0.04);
  EXPECT_NEAR(std::sqrt(rangeSquares / n), 10, 2);
  EXPECT_TRUE(differs);
}

TEST(FlightRecord, TelemetryGapsFollowEachChannelsRule) {
  FlightRecord rec = simulateRecord(options({"--dropouts", "--seed", "3"}));
  int runs0 = 0, runs1 = 0;
  for (std::size_t i = 2; i < rec.channel0.size(); ++i) {
    // Channel 0 writes 999.9 only from the second invalid tick: the tick
    // before a run of 999.9 repeats the value before it.
    for (auto value : {&TelemetryRow::temperature, &TelemetryRow::humidity}) {
      if (invalid(rec.channel0[i].*value) && !invalid(rec.channel0[i - 1].*value)) {
        ++runs0;
        EXPECT_EQ(rec.channel0[i - 1].*value, rec.channel0[i - 2].*value) << "row " << i;
      }
      if (invalid(rec.channel1[i].*value) && !invalid(rec.channel1[i - 1].*value))
        ++runs1;
    }
  }
  EXPECT_GE(runs0, 2);
  EXPECT_GE(runs1, 2);
  EXPECT_FALSE(invalid(rec.channel0[0].temperature)); // the ground row is always the observation
  EXPECT_FALSE(invalid(rec.channel0.back().temperature));
}

TEST(FlightRecord, RadarGapsKeepTheLastCoordinates) {
  FlightRecord rec = simulateRecord(options({"--dropouts", "--noise", "--seed", "5"}));
  int frozen = 0;
  for (std::size_t i = 1; i < rec.coordinates.size(); ++i) {
    const CoordinateRow &a = rec.coordinates[i - 1];
    const CoordinateRow &b = rec.coordinates[i];
    EXPECT_EQ(b.time, a.time + 10);
    if (a.rangeKm == b.rangeKm && a.azimuthDeg == b.azimuthDeg && a.elevationDeg == b.elevationDeg)
      ++frozen;
  }
  EXPECT_GE(frozen, 4); // at least one gap of 20 s or more
  FlightRecord clean = simulateRecord(options({"--noise", "--seed", "5"}));
  EXPECT_EQ(clean.coordinates.size(), rec.coordinates.size());
}

TEST(FlightRecord, TelemetrySourceDecidesWhichChannelIsTheTuFile) {
  TempDir dir;
  SimRun run = runSim({"--out", dir.path().string(), "--base", "b", "--burst", "1000", "--noise",
                       "--telemetry-source", "1", "--second-channel"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  FlightRecord rec = simulateRecord(options({"--burst", "1000", "--noise"}));
  std::string channel0, channel1;
  for (const TelemetryRow &r : rec.channel0)
    channel0 += tuLine(r.time, r.temperature, r.humidity);
  for (const TelemetryRow &r : rec.channel1)
    channel1 += tuLine(r.time, r.temperature, r.humidity);
  ASSERT_NE(channel0, channel1);
  EXPECT_EQ(readBytes(dir / "b.tu"), channel1);
  EXPECT_EQ(readBytes(dir / "b.tu1"), channel0);
  EXPECT_FALSE(std::filesystem::exists(dir / "b.tu2"));

  SimRun second =
      runSim({"--out", dir.path().string(), "--base", "c", "--burst", "1000", "--second-channel"});
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "c.tu2"));
}

TEST(FlightRecord, NamesInLocalTimeStartLinesAsTheProcessorTypeSays) {
  struct Case {
    const char *type;
    const char *hourLine; // nullptr: no start lines
  };
  for (Case c : {Case{"1", "StartHour:\t22\r\n"}, Case{"2", "StartHour:\t01\r\n"}, Case{"0", nullptr}}) {
    SCOPED_TRACE(c.type);
    TempDir dir;
    // 22:30 UTC is 01:30 the next day three hours east.
    SimRun run = runSim({"--out", dir.path().string(), "--launch", "2026-12-31 22:30", "--burst", "500",
                         "--processor-type", c.type},
                        "MSK-3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string info = readBytes(dir / "20270101-0130.info");
    ASSERT_FALSE(info.empty());
    if (c.hourLine) {
      EXPECT_NE(info.find(c.hourLine), std::string::npos) << info;
    } else {
      EXPECT_EQ(info.find("Start"), std::string::npos);
    }
  }
  useTimeZone("UTC");
}

TEST(FlightRecord, GroundWindIsWhatTheInfoFileSays) {
  FlightRecord rec = simulateRecord(options({"--ground-wind", "90,3", "--atmosphere", "midlatitude"}));
  EXPECT_EQ(rec.info.groundWindDirection, 90.0f);
  EXPECT_EQ(rec.info.groundWindSpeed, 3.0f);
  EXPECT_NEAR(rec.truth[0].wind.direction, 90, 1e-9);
  EXPECT_NEAR(rec.truth[0].wind.speed, 3, 1e-9);
  EXPECT_GT(rec.truth[1].east < 0 ? -rec.truth[1].east : 0, 20); // blown west at first
  // Without it the profile's ground wind, as the operator would report it.
  FlightRecord plain = simulateRecord(options({"--atmosphere", "midlatitude"}));
  EXPECT_EQ(plain.info.groundWindDirection, 200.0f);
  EXPECT_EQ(plain.info.groundWindSpeed, 3.0f);
}

TEST(FlightRecord, BySunlightTheSensorReadsWarmerThanTheAir) {
  // 55° N, 37° E: 08:00 UTC on midsummer day is late morning; 21:00 UTC is night.
  FlightRecord day = simulateRecord(options({"--launch", "2026-06-21 08:00", "--step", "60"}));
  FlightRecord night = simulateRecord(options({"--launch", "2026-06-21 21:00", "--step", "60"}));
  const flightmodel::Atmosphere air(flightmodel::AtmosphereKind::Isa);
  for (std::size_t i = 1; i < day.truth.size(); ++i) {
    const flightmodel::SondeState &s = day.truth[i];
    EXPECT_NEAR(s.temperature, air.temperature(s.height), 1e-9);
    EXPECT_NEAR(s.sensorTemperature - s.temperature, flightmodel::sensorHeating(s.height, s.sunElevation),
                1e-9);
    EXPECT_NEAR(day.channel0[i].temperature, s.sensorTemperature, 0.005 + 1e-9) << s.height;
    EXPECT_NEAR(night.channel0[i].temperature, night.truth[i].temperature, 0.005 + 1e-9) << s.height;
  }
  EXPECT_GT(day.truth.back().sensorTemperature - day.truth.back().temperature, 4); // 32 km, sun near 50°
  // The ground observation is the air's, by day too.
  EXPECT_EQ(day.channel0[0].temperature, 15);
}

TEST(FlightRecord, MorningAndEveningSunsMoveDuringTheAscent) {
  // 55° N, 37° E in July: the sun rises through the morning ascent and sets in the evening one,
  // and the sensor's heating follows the sun of each row.
  FlightRecord morning = simulateRecord(options({"--launch", "2026-07-15 02:30", "--step", "60"}));
  FlightRecord evening = simulateRecord(options({"--launch", "2026-07-15 16:30", "--step", "60"}));
  EXPECT_GT(morning.truth.back().sunElevation - morning.truth.front().sunElevation, 10);
  EXPECT_LT(evening.truth.back().sunElevation - evening.truth.front().sunElevation, -8);
  for (const FlightRecord *rec : {&morning, &evening}) {
    for (const flightmodel::SondeState &s : rec->truth) {
      EXPECT_NEAR(s.sensorTemperature - s.temperature, flightmodel::sensorHeating(s.height, s.sunElevation),
                  1e-9);
    }
  }
}

TEST(FlightRecord, SpikesAtTheirRows) {
  FlightRecord clean = simulateRecord(options({"--step", "10"}));
  FlightRecord spiked = simulateRecord(options({"--step", "10", "--spikes", "3"}));
  const SpikeRows at = spikeRows(clean.coordinates.size(), 3);
  ASSERT_EQ(at.temperature.size(), 3u);
  ASSERT_EQ(at.range.size(), 3u);
  EXPECT_EQ(at.temperature[0], clean.coordinates.size() / 4);
  double sign = 1;
  for (std::size_t k = 0; k < 3; ++k, sign = -sign) {
    const std::size_t t = at.temperature[k], r = at.range[k];
    EXPECT_NEAR(spiked.channel0[t].temperature - clean.channel0[t].temperature, sign * kTemperatureSpike,
                1e-9);
    EXPECT_NEAR(spiked.channel1[t].temperature - clean.channel1[t].temperature, sign * kTemperatureSpike,
                1e-9);
    EXPECT_NEAR((spiked.coordinates[r].rangeKm - clean.coordinates[r].rangeKm) * 1000, sign * kRangeSpike,
                1e-6);
  }
  // Every other row is untouched.
  std::size_t changed = 0;
  for (std::size_t i = 0; i < clean.coordinates.size(); ++i) {
    changed += spiked.channel0[i].temperature != clean.channel0[i].temperature;
    changed += spiked.coordinates[i].rangeKm != clean.coordinates[i].rangeKm;
  }
  EXPECT_EQ(changed, 6u);
}

TEST(FlightRecord, ObservedSoundingIsTheStationsAir) {
  FlightRecord rec = simulateRecord(options(
      {"--atmosphere", std::string(AERO_SOURCE_DIR) + "/sim/flightmodel/tests/data/72357-2011052212.txt",
       "--launch", "2011-05-22 11:00", "--lat", "35", "--lon", "97"}));
  EXPECT_EQ(rec.info.altitude, 345);
  EXPECT_FLOAT_EQ(rec.info.groundPressure, 966.0f);
  EXPECT_FLOAT_EQ(rec.info.groundWindDirection, 180);
  EXPECT_FLOAT_EQ(rec.info.groundWindSpeed, 4); // 7 knots
  EXPECT_FLOAT_EQ(float(rec.channel0[0].temperature), 22.2f);
  EXPECT_EQ(rec.channel0[0].humidity, 93);
  EXPECT_GT(rec.truth.back().height, 31990); // on above the sounding's top
  EXPECT_LT(rec.truth.back().pressure, 10);
}
