#include "log_fixture.h"
#include "platform/registry.h"
#include "station/station_config.h"

#include <gtest/gtest.h>

namespace reg = platform::registry;

namespace {

class StationConfigTest : public ::testing::Test {
protected:
  void SetUp() override { ::setenv("WINREG_DIR", hive.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("WINREG_DIR"); }
  std::unique_ptr<reg::Key> makeKey() {
    return reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
  }
  TempDir hive;
  LogFixture f;
};

const std::vector<std::string> kAbsentLines = {
    "*Registry key is absent : \"HKLM\\SOFTWARE\\Zuvuv\"",
    "*Language is absent, 0 (RUSSIAN) assumed",
    "*DebugStatus is absent, 0 assumed",
    "*ArchiveFileDir is absent, <empty> assumed",
    "*TempFileDir is absent, <empty> assumed",
    "*ReceiverType is absent, 0 (OLDEST) assumed",
    "*AeroProcessorName is absent, <empty> assumed",
    "*AeroProcessorType is absent, 0 (NONE) assumed",
    "*CmdProcessorName is absent, <empty> assumed",
    "*LineComm is absent, <empty> assumed",
    "*LineSel is absent, <empty> assumed",
    "*ClockMode is absent, 0 (GREENWICH) assumed",
    "*LocalToMoscowDiff is absent, 0 assumed",
    "*TelemetrySource is absent, 0 assumed",
    "*ProtocolDelay is absent, 10000 assumed",
    "*LoopDelay is absent, 500 assumed",
    "*StationLocation is absent, <empty> assumed",
    "*StationIndex is absent, 0 assumed",
    "*StationLongitude is absent, -37 assumed",
    "*StationLattitude is absent, 55 assumed",
    "*StationAltitude is absent, 0 assumed",
    "*DistanceShift is absent, -500 assumed",
    "*AzimuthShift is absent, 0.000000 assumed",
    "*ElevationShift is absent, 0.000000 assumed",
    "*AzimuthShift2 is absent, 0.000000 assumed",
    "*ElevationShift2 is absent, 0.000000 assumed",
    "*Point1Azimuth is absent, 0.000000 assumed",
    "*Point1Elevation is absent, 0.000000 assumed",
    "*DistDriveScaleNear is absent, 1000 assumed",
    "*DistDriveScaleFar is absent, 100 assumed",
    "*LoclDriveScaleNear is absent, 1000 assumed",
    "*LoclDriveScaleFar is absent, 100 assumed",
    "*DriveParm1 is absent, 100 assumed",
    "*DriveParm2 is absent, 100 assumed",
    "*DriveMultiplier is absent, 1 assumed",
    "*RecentSondeType is absent, 0 assumed",
    "*RecentSondeNumber is absent, \"******\" assumed",
    "*RecentStationMode is absent, 0 assumed",
    "*RecentParmA is absent, 0.100000 assumed",
    "*RecentParmB is absent, 4000.000000 assumed",
    "*RecentParmC is absent, 100.000000 assumed",
    "*RecentParmR01 is absent, 29.700001 assumed",
    "*RecentParmR02 is absent, 29.700001 assumed",
    "*RecentParmK is absent, 100.000000 assumed",
    "*RecentParmN is absent, -5.000000 assumed",
    "*RecentParmM is absent, 0.100000 assumed",
    "*RecentParmM1 is absent, 0.000000 assumed",
    "*RecentGroundTemp is absent, 20.000000 assumed",
    "*RecentGroundHumy is absent, 60.000000 assumed",
    "*RecentGroundPres is absent, 1000.000000 assumed",
    "*RecentGroundWD is absent, 0.000000 assumed",
    "*RecentGroundWS is absent, 0.000000 assumed",
    "*RecentGroundNebu is absent, \"/////\" assumed",
    "*DeviationSenderFreq is absent, 0 assumed",
};

TEST_F(StationConfigTest, AbsentKeyLogsEveryDefaultInTableOrderAndWritesFail) {
  station::StationConfig c(station::kStationKeyPath, f.log);
  EXPECT_EQ(f.messages(), kAbsentLines);
  EXPECT_EQ(kAbsentLines.size(), 54u);
  EXPECT_EQ(c.ProtocolDelay, 10000u);
  EXPECT_EQ(c.DistanceShift, -500);
  EXPECT_EQ(c.RecentSondeNumber, "******");
  c.writeDword("LoopDelay", 100);
  EXPECT_EQ(f.messages().back(), "*Failed to change registry key LoopDelay");
  EXPECT_FALSE(std::filesystem::exists(hive / "HKEY_LOCAL_MACHINE.reg"));
}

TEST_F(StationConfigTest, PresentValuesAreLoggedInTheirKindsFormat) {
  auto key = makeKey();
  key->setDword("Language", 1);
  key->setDword("StationIndex", 1234);
  key->setDword("DistanceShift", static_cast<uint32_t>(-250));
  key->setDword("DriveMultiplier", 3);
  key->setString("ArchiveFileDir", "/srv/archive");
  key->setString("StationLocation", std::string(127, 'x'));
  key->setString("TempFileDir", std::string(128, 'y'));
  key->setDword("AzimuthShift", 0x3FC00000u); // 1.5f
  key->setDword("ReceiverType", 2);

  station::StationConfig c(station::kStationKeyPath, f.log);
  const auto m = f.messages();
  auto has = [&](const std::string &line) { return std::find(m.begin(), m.end(), line) != m.end(); };
  EXPECT_EQ(m[0], "Registry key scanning : \"HKLM\\SOFTWARE\\Zuvuv\"");
  EXPECT_EQ(m[1], "=Language: 1 (ENGLISH)");
  EXPECT_EQ(m[2], "*Sorry, but ENGLISH version not implemented. Language = 0 (RUSSIAN)");
  EXPECT_EQ(c.Language, 0u);
  EXPECT_TRUE(has("=StationIndex: 01234"));
  EXPECT_TRUE(has("=DistanceShift: -250"));
  EXPECT_TRUE(has("=DriveMiltiplier: 3"));
  EXPECT_TRUE(has("=ArchiveFileDir: \"/srv/archive\""));
  EXPECT_TRUE(has("=StationLocation: \"" + std::string(127, 'x') + "\""));
  EXPECT_TRUE(has("*TempFileDir is absent, <empty> assumed")); // 128 characters do not fit
  EXPECT_TRUE(has("=AzimuthShift: 1.500000"));
  EXPECT_TRUE(has("=ReceiverType: 2"));
  EXPECT_EQ(c.DistanceShift, -250);
  EXPECT_EQ(c.TempFileDir, "");
  EXPECT_EQ(std::string(station::languageText(c.Language, "Да", "Yes")), "Да");
}

// A value of another type than the table's is named in the log and its default used.
TEST_F(StationConfigTest, AValueOfTheWrongTypeIsLoggedAndItsDefaultUsed) {
  auto key = makeKey();
  key->setString("RecentParmM", "0.1");
  key->setDword("ArchiveFileDir", 0x41);
  key->set("StationLocation", reg::Value{reg::kBinary, {'A', 0, 'B', 0}});
  key->setDword("LoopDelay", 250);

  station::StationConfig c(station::kStationKeyPath, f.log);
  const auto m = f.messages();
  auto has = [&](const std::string &line) { return std::find(m.begin(), m.end(), line) != m.end(); };
  EXPECT_TRUE(has("*RecentParmM has a value of the wrong type, 0.100000 assumed"));
  EXPECT_TRUE(has("*ArchiveFileDir has a value of the wrong type, <empty> assumed"));
  EXPECT_TRUE(has("*StationLocation has a value of the wrong type, <empty> assumed"));
  EXPECT_TRUE(has("=LoopDelay: 250"));
  EXPECT_FLOAT_EQ(c.RecentParmM, 0.1f);
  EXPECT_EQ(c.ArchiveFileDir, "");
  EXPECT_EQ(c.StationLocation, "");
}

TEST_F(StationConfigTest, WritesLogAndReadBackBitIdentical) {
  makeKey();
  {
    station::StationConfig c(station::kStationKeyPath, f.log);
    c.writeFloat("RecentParmR01", 29.7f);
    c.writeDword("ClockMode", 10);
    c.writeDword("LocalToMoscowDiff", 0);
    c.writeDword("DistanceShift", static_cast<uint32_t>(-1));
    c.writeString("RecentSondeNumber", "А12345");
    const auto m = f.messages();
    const std::vector<std::string> tail(m.end() - 5, m.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "Registry key changed: RecentParmR01 = 29.700001",
                        "Registry key changed: ClockMode = 0x0000000a(10)",
                        "Registry key changed: LocalToMoscowDiff = 0000000000(0)",
                        "Registry key changed: DistanceShift = 0xffffffff(-1)",
                        "Registry key changed: RecentSondeNumber = \"А12345\"",
                    }));
  }
  station::StationConfig again(station::kStationKeyPath, f.log);
  EXPECT_EQ(again.RecentParmR01, 29.7f);
  EXPECT_EQ(again.RecentSondeNumber, "А12345");
  const auto m = f.messages();
  EXPECT_NE(std::find(m.begin(), m.end(), "=RecentParmR01: 29.700001"), m.end());
}

TEST_F(StationConfigTest, KeptInMemoryTheHiveStaysByteIdentical) {
  makeKey()->setDword("ClockMode", 1);
  const auto file = hive / "HKEY_LOCAL_MACHINE.reg";
  const std::string before = readBytes(file);
  station::StationConfig c(station::kStationKeyPath, f.log);
  c.keepInMemory();
  c.ClockMode = 0;
  c.writeDword("ClockMode", 0);
  c.writeFloat("RecentParmR01", 29.7f);
  c.writeString("RecentSondeNumber", "777");
  EXPECT_EQ(readBytes(file), before);
  const auto m = f.messages();
  EXPECT_EQ(std::vector<std::string>(m.end() - 3, m.end()),
            (std::vector<std::string>{"Registry key ClockMode kept in memory (training mode)",
                                      "Registry key RecentParmR01 kept in memory (training mode)",
                                      "Registry key RecentSondeNumber kept in memory (training mode)"}));
  EXPECT_EQ(c.ClockMode, 0u);
}

} // namespace
