#include "engine/debug_output.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <regex>

using namespace zuf;

namespace {
class DebugOutputTest : public ::testing::Test {
protected:
  void TearDown() override { DebugOutput::close(); }
  TempDir dir;
};
} // namespace

TEST_F(DebugOutputTest, RotatesOnlyAboveOneMebibyte) {
  struct Case {
    std::size_t size;
    bool rotated;
  } cases[] = {{DebugOutput::kRotationSize, false}, {DebugOutput::kRotationSize + 1, true}};
  for (const auto &c : cases) {
    TempDir d;
    writeBytes(d / "zufLog.log", std::string(c.size, 'x'));
    DebugOutput::open(d.path());
    DebugOutput::close();
    EXPECT_EQ(std::filesystem::exists(d / "zufLog0.log"), c.rotated) << c.size;
    const std::string log = readBytes(d / "zufLog.log");
    EXPECT_EQ(log.size() > c.size, !c.rotated);
    EXPECT_EQ(log.find("Error while"), std::string::npos);
  }
}

TEST_F(DebugOutputTest, ThirtyOldLogsShiftAndTheOldestGoes) {
  for (int i = 0; i < 30; ++i) {
    writeBytes(dir / ("zufLog" + std::to_string(i) + ".log"), "old " + std::to_string(i));
  }
  writeBytes(dir / "zufLog.log", std::string(DebugOutput::kRotationSize + 1, 'c'));
  DebugOutput::open(dir.path());
  DebugOutput::close();
  EXPECT_EQ(readBytes(dir / "zufLog0.log").size(), DebugOutput::kRotationSize + 1);
  for (int i = 1; i < 30; ++i) {
    EXPECT_EQ(readBytes(dir / ("zufLog" + std::to_string(i) + ".log")), "old " + std::to_string(i - 1));
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "zufLog30.log"));
}

TEST_F(DebugOutputTest, StartLineAndRotationFailure) {
  // Directories in every rotated name block the chain, so the log cannot become zufLog0.
  for (int i = 0; i < 30; ++i) {
    std::filesystem::create_directories(dir / ("zufLog" + std::to_string(i) + ".log") / "keep");
  }
  writeBytes(dir / "zufLog.log", std::string(DebugOutput::kRotationSize + 1, 'c'));
  DebugOutput::open(dir.path());
  EXPECT_TRUE(DebugOutput::isOpen());
  DebugOutput::close();
  const std::string log = readBytes(dir / "zufLog.log").substr(DebugOutput::kRotationSize + 1);
  EXPECT_TRUE(std::regex_match(
      log, std::regex("\r\nLog started at [A-Z][a-z]+ \\d\\d \\d{4} - \\d\\d:\\d\\d:\\d\\d\r\n"
                      "\r\nError while lotating logs !!!")))
      << log;
}

TEST_F(DebugOutputTest, MessageLinesAndGroupLevels) {
  DebugOutput::open(dir.path());
  TDiagGroup group("ProfilesAnalyser", true, 13);
  ZUF_TRACE(group, 13, "value " << 42);
  ZUF_TRACE(group, 14, "too detailed");
  group.setEnabled(false);
  ZUF_TRACE(group, 1, "disabled");
  DebugOutput::write(group, "Trace", "direct", "C:\\src\\Profilesanalyser.cpp", 77);
  DebugOutput::close();
  DebugOutput::write(group, "Trace", "after close", "x.cpp", 1);

  const std::string log = readBytes(dir / "zufLog.log");
  EXPECT_TRUE(
      std::regex_search(log, std::regex("\r\n\\[\\d\\d:\\d\\d:\\d\\d\\] Trace debug_output_test\\.cpp:\\d+ "
                                        "\\[ProfilesAnalyser\\]\tvalue 42\r\n")))
      << log;
  EXPECT_NE(log.find("Trace Profilesanalyser.cpp:77 [ProfilesAnalyser]\tdirect\r\n"), std::string::npos);
  for (const char *absent : {"too detailed", "disabled", "after close"}) {
    EXPECT_EQ(log.find(absent), std::string::npos) << absent;
  }
  // The processor's groups and their levels.
  EXPECT_FALSE(TDiagGroup::profilesAnalyser().wants(13));
  EXPECT_EQ(TDiagGroup::profilesAnalyser().level(), 3);
  EXPECT_FALSE(TDiagGroup::coordinatesThread().enabled());
  EXPECT_EQ(TDiagGroup::coordinatesThread().level(), 10);
  EXPECT_TRUE(TDiagGroup::osExceptions().wants(1));
  EXPECT_EQ(TDiagGroup::osExceptions().name(), "OSExceptions");
}
