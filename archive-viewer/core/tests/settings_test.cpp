#include "arcdata/command_line.h"
#include "arcdata/flight_files.h"
#include "arcdata/settings.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(Settings, ReadsWhatTheFileSaysAndDefaultsTheRest) {
  struct Case {
    const char *text;
    int type;
    bool smoothing;
    int interval;
    bool periods;
  };
  const std::vector<Case> cases = {
      {"", 1, true, 60, false},
      {"[TYPE]\r\nDEF=3\r\n[OPTIONS]\r\nSmoothVAsc=0\r\nTDRequest=1\r\n", 3, false, 60, true},
      {"[type]\ndef = 4\n[options]\nsmoothvasc=false\ntdrequest=TRUE\n", 4, false, 60, true},
      {"[TYPE]\nDEF=5\n[OPTIONS]\nSmoothVAsc=yes\nTDRequest=2\n", 1, true, 60, true},
      {"[TYPE]\nDEF=0\n[OPTIONS]\nSmoothVAscDelay=-700\n", 1, true, 100, false},
      {"[OPTIONS]\nSmoothVAscDelay=1260\n", 1, true, 60, false},
      {"[OPTIONS]\nSmoothVAscDelay=abc\n", 1, true, 60, false},
      {"[OTHER]\nDEF=2\n", 1, true, 60, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const auto s = arcdata::readSettings(arcdata::IniFile::parse(c.text));
    EXPECT_EQ(s.fileType, c.type);
    EXPECT_EQ(s.smoothing, c.smoothing);
    EXPECT_EQ(s.smoothingInterval, c.interval);
    EXPECT_EQ(s.periodRequest, c.periods);
  }
}

TEST(Settings, WritingKeepsTheIntervalAndOtherLines) {
  TempDir dir;
  writeBytes(dir / "flightarchive.CFG",
             "; by hand\n[OPTIONS]\nSmoothVAscDelay=-700\nSmoothVAsc=true\n\n[X]\na=b\n");
  auto ini = arcdata::IniFile::load(dir / "flightarchive.CFG");
  arcdata::ViewerSettings s;
  s.fileType = 3;
  s.smoothing = false;
  s.periodRequest = true;
  s.smoothingInterval = 5; // never written
  arcdata::writeSettings(ini, s);
  ASSERT_TRUE(ini.save(dir / "flightarchive.CFG"));
  EXPECT_EQ(
      readBytes(dir / "flightarchive.CFG"),
      "; by hand\r\n[OPTIONS]\r\nSmoothVAscDelay=-700\r\nSmoothVAsc=0\r\nTDRequest=1\r\n\r\n[X]\r\na=b\r\n"
      "\r\n[TYPE]\r\nDEF=3\r\n");
  EXPECT_FALSE(fs::exists(dir / "flightarchive.CFG.tmp"));
}

TEST(Settings, LiveBesideTheProgramOrInTheUsersConfigFolder) {
  TempDir dir;
  fs::create_directories(dir / "bin");
  auto here = arcdata::locateSettings(dir / "bin/flightarchive", dir / "config");
  EXPECT_EQ(here.readFrom, dir / "bin/flightarchive.CFG");
  EXPECT_EQ(here.writeTo, dir / "bin/flightarchive.CFG");
  // A folder the program cannot write to (one that is not there behaves the
  // same, and also for root).
  auto away = arcdata::locateSettings(dir / "readonly/flightarchive", dir / "config");
  EXPECT_EQ(away.readFrom, dir / "readonly/flightarchive.CFG"); // nothing of the user's yet
  EXPECT_EQ(away.writeTo, dir / "config/flightarchive.CFG");
  arcdata::IniFile ini;
  arcdata::writeSettings(ini, {});
  ASSERT_TRUE(ini.save(away.writeTo));
  EXPECT_EQ(arcdata::locateSettings(dir / "readonly/flightarchive", dir / "config").readFrom, away.writeTo);
  // Installed from the packages: never written beside the program, even by root.
  EXPECT_EQ(arcdata::locateSettings("/usr/bin/flightarchive", dir / "config").writeTo,
            dir / "config/flightarchive.CFG");
}

TEST(FlightFiles, NamesAndCaseInsensitiveLookup) {
  EXPECT_EQ(arcdata::upperCased("20261213-0800.tae3"), "20261213-0800.TAE3");
  EXPECT_EQ(arcdata::upperCased("полёт.crd"), "ПОЛЁТ.CRD");
  EXPECT_EQ(arcdata::upperCased("a\xFF"
                                "b"),
            "A\xFF"
            "B");
  EXPECT_EQ(arcdata::withExtension("A.B.TAE03", ".KN04"), "A.B.KN04");
  EXPECT_EQ(arcdata::withExtension("NOEXT", ".tu"), "NOEXT.tu");
  EXPECT_EQ(arcdata::telegramNameFor("F.TAE03"), "F.KN04");
  EXPECT_EQ(arcdata::telegramNameFor("F.TAE3"), "F.KN4");
  EXPECT_EQ(arcdata::periodFilePattern("ПОЛЁТЫ-1.TAE03"), "ПОЛЁТЫ-1-????.TD");
  EXPECT_EQ(arcdata::captionFor("20261213-0800.TAE3"), "Архив Ливар(АП-версия)-20261213-0800");
  EXPECT_EQ(arcdata::typeForName("x.tae03"), arcdata::FileType::OldTae3);
  EXPECT_EQ(arcdata::typeForName("x.TAE3"), arcdata::FileType::Tae3);
  EXPECT_EQ(arcdata::typeForName("x.crd"), arcdata::FileType::Raw);

  TempDir dir;
  writeBytes(dir / "f.tu", "a");
  writeBytes(dir / "F.Tu", "b");
  writeBytes(dir / "g.crd", "c");
  fs::create_directories(dir / "G.TU");
  EXPECT_EQ(arcdata::findFile(dir.path(), "F.Tu"), dir / "F.Tu");
  EXPECT_EQ(arcdata::findFile(dir.path(), "F.TU"), dir / "F.Tu"); // the same one every time
  EXPECT_EQ(arcdata::findFile(dir.path(), "G.CRD"), dir / "g.crd");
  EXPECT_EQ(arcdata::findFile(dir.path(), "G.TU"), std::nullopt);
  EXPECT_EQ(arcdata::findFile(dir / "missing", "G.CRD"), std::nullopt);
}

TEST(CommandLine, FileAndScreenshots) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> file, dir;
    bool error;
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt, std::nullopt, false},
      {{"a.TAE3"}, "a.TAE3", std::nullopt, false},
      {{"--screenshots", "out", "a.tu"}, "a.tu", "out", false},
      {{"a.tu", "--screenshots", "out"}, "a.tu", "out", false},
      {{"--", "-odd.tu"}, "-odd.tu", std::nullopt, false},
      {{"--screenshots", "out"}, std::nullopt, "out", true},
      {{"--screenshots"}, std::nullopt, std::nullopt, true},
      {{"a", "b"}, std::nullopt, std::nullopt, true},
      {{"--bogus"}, std::nullopt, std::nullopt, true},
  };
  for (const Case &c : cases) {
    const auto cl = arcdata::parseCommandLine(c.args);
    EXPECT_EQ(!cl.error.empty(), c.error) << cl.error;
    if (!c.error) {
      EXPECT_EQ(cl.file, c.file);
      EXPECT_EQ(cl.screenshotDir, c.dir);
    }
  }
}

} // namespace
