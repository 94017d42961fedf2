#include "options.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace flightsim;

namespace {
ParseResult parse(std::vector<std::string> args) {
  return parseOptions(args, 1768435262);
}

const std::string kNorman = std::string(AERO_SOURCE_DIR) + "/sim/flightmodel/tests/data/72357-2011052212.txt";
} // namespace

TEST(Options, DefaultsFollowTheStation) {
  ParseResult r = parse({});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->launch, 1768435262 - 1768435262 % 60); // now, whole minutes
  EXPECT_EQ(r.options->step, 10);
  EXPECT_EQ(r.options->burst, 32000);
  EXPECT_EQ(r.options->descent, 0);
  EXPECT_EQ(r.options->cloud, "/////");
  EXPECT_EQ(r.options->processorType, 1);
  EXPECT_EQ(r.options->atmosphere, flightmodel::AtmosphereKind::Isa);
}

TEST(Options, EveryOptionIsTaken) {
  ParseResult r = parse({"--out",
                         "D",
                         "--base=flight1",
                         "--launch",
                         "2026-01-15 00:00",
                         "--atmosphere",
                         "midlatitude",
                         "--step",
                         "1",
                         "--ascent",
                         "6.5",
                         "--burst",
                         "30000",
                         "--descent",
                         "--station-index",
                         "27612",
                         "--lat",
                         "56",
                         "--lon=-38",
                         "--alt",
                         "187",
                         "--ground-wind",
                         "270,4.5",
                         "--cloud",
                         "8/5//",
                         "--fm-code",
                         "90",
                         "--processor-type",
                         "2",
                         "--telemetry-source",
                         "1",
                         "--second-channel",
                         "--seed",
                         "42",
                         "--noise",
                         "--dropouts",
                         "--spikes",
                         "4",
                         "--truth",
                         "t.csv"});
  ASSERT_TRUE(r.options) << r.error;
  const SimOptions &o = *r.options;
  EXPECT_EQ(o.outDir, "D");
  EXPECT_EQ(o.base, "flight1");
  EXPECT_EQ(o.launch, 1768435200);
  EXPECT_EQ(o.atmosphere, flightmodel::AtmosphereKind::Midlatitude);
  EXPECT_EQ(o.step, 1);
  EXPECT_EQ(o.ascent, 6.5);
  EXPECT_EQ(o.burst, 30000);
  EXPECT_EQ(o.descent, 15);
  EXPECT_EQ(o.stationIndex, 27612u);
  EXPECT_EQ(o.latitude, 56);
  EXPECT_EQ(o.longitude, -38);
  EXPECT_EQ(o.altitude, 187);
  ASSERT_TRUE(o.groundWind);
  EXPECT_EQ(o.groundWind->direction, 270);
  EXPECT_EQ(o.groundWind->speed, 4.5);
  EXPECT_EQ(o.cloud, "8/5//");
  EXPECT_EQ(o.fmCode, "90");
  EXPECT_EQ(o.processorType, 2);
  EXPECT_EQ(o.telemetrySource, 1);
  EXPECT_TRUE(o.secondChannel);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.noise);
  EXPECT_TRUE(o.dropouts);
  EXPECT_EQ(o.spikes, 4);
  EXPECT_EQ(o.truth, "t.csv");

  ParseResult slow = parse({"--descent=8"});
  ASSERT_TRUE(slow.options);
  EXPECT_EQ(slow.options->descent, 8);
  EXPECT_TRUE(parse({"--help"}).help);
}

TEST(Options, BadOptionsAreNamed) {
  struct Case {
    std::vector<std::string> args;
    const char *says;
  };
  const Case cases[] = {
      {{"--wind"}, "unknown option --wind"},
      {{"extra"}, "unexpected argument \"extra\""},
      {{"--out"}, "--out needs a value"},
      {{"--step", "0"}, "--step must lie between 1 and 3600"},
      {{"--step", "2.5"}, "--step needs a whole number"},
      {{"--ascent", "fast"}, "--ascent needs a number"},
      {{"--ascent", "nan"}, "--ascent needs a number"},
      {{"--burst", "100", "--alt", "200"}, "--burst must lie above the station height"},
      {{"--atmosphere", "venus"},
       "--atmosphere must be isa, isa-dry, midlatitude, polar-winter, jet or "
       "tropical, or a readable sounding file, not \"venus\""},
      {{"--atmosphere", ""}, "--atmosphere needs isa, isa-dry"},
      {{"--atmosphere", kNorman, "--alt", "100"}, "--alt must be the sounding's station height (345 m)"},
      {{"--alt", "100", "--atmosphere", kNorman}, "--alt must be the sounding's station height (345 m)"},
      {{"--atmosphere", kNorman, "--burst", "300"}, "--burst must lie above the station height"},
      {{"--launch", "2026-02-30 10:00"}, "--launch: no such time"},
      {{"--launch", "2026-01-15"}, "--launch needs \"YYYY-MM-DD HH:MM\""},
      {{"--launch", "2026-01-15 10:00x"}, "--launch needs"},
      {{"--ground-wind", "270"}, "--ground-wind needs DIRECTION,SPEED"},
      {{"--ground-wind", "400,3"}, "--ground-wind direction must lie between 0 and 360"},
      {{"--cloud", "1 2"}, "--cloud needs 1 to 5 printable characters"},
      {{"--cloud", "123456"}, "--cloud needs 1 to 5"},
      {{"--fm-code", ""}, "--fm-code needs 1 to 3"},
      {{"--base", "../x"}, "--base needs a file name without \"/\""},
      {{"--base", ".."}, "--base needs a file name"},
      {{"--station-index", "123456"}, "--station-index must lie between 0 and 99999"},
      {{"--lat", "55.7"}, "--lat needs a whole number"},
      {{"--processor-type", "3"}, "--processor-type must lie between 0 and 2"},
      {{"--telemetry-source", "2"}, "--telemetry-source must lie between 0 and 1"},
      {{"--seed", "-1"}, "--seed needs a whole number of 0 or more"},
      {{"--noise=1"}, "--noise takes no value"},
      {{"--spikes", "-1"}, "--spikes must lie between 0 and 1000"},
      {{"--descent=0"}, "--descent must lie between 0.5 and 100"},
  };
  for (const Case &c : cases) {
    ParseResult r = parse(c.args);
    EXPECT_FALSE(r.options) << c.says;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}

TEST(Options, AtmosphereByNameOrSoundingFile) {
  for (const char *name : {"isa", "isa-dry", "midlatitude", "polar-winter", "jet", "tropical"}) {
    ParseResult r = parse({"--atmosphere", name});
    ASSERT_TRUE(r.options) << name;
    EXPECT_EQ(flightmodel::atmosphereName(r.options->atmosphere), name);
    EXPECT_FALSE(r.options->sounding);
  }
  // A sounding: its first level with a temperature is the station; the same
  // height given again is fine.
  for (const auto &args : {std::vector<std::string>{"--atmosphere", kNorman},
                           std::vector<std::string>{"--alt", "345", "--atmosphere", kNorman}}) {
    ParseResult r = parse(args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->atmosphere, flightmodel::AtmosphereKind::Observed);
    ASSERT_TRUE(r.options->sounding);
    EXPECT_EQ(r.options->altitude, 345);
  }
  // A later name replaces the sounding.
  ParseResult r = parse({"--atmosphere", kNorman, "--atmosphere", "jet"});
  ASSERT_TRUE(r.options);
  EXPECT_FALSE(r.options->sounding);
  EXPECT_EQ(r.options->atmosphere, flightmodel::AtmosphereKind::Jet);
}

TEST(Options, DamagedSoundingFileIsNamedWithItsLine) {
  TempDir dir;
  const auto path = dir / "bad.txt";
  std::ofstream(path) << "-----\n   PRES   HGHT   TEMP\n    hPa     m      C\n-----\n  970.0    280   20.0\n"
                         "  960.0    370   abc\n";
  ParseResult r = parse({"--atmosphere", path.string()});
  EXPECT_FALSE(r.options);
  EXPECT_EQ(r.error, "--atmosphere: " + path.string() + ": line 6: TEMP \"abc\" is not a number");
}
