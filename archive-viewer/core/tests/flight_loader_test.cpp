#include "arcdata/flight_loader.h"

#include "fixture_flight.h"
#include "fixtures.h"
#include "testing/tempdir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using arcdata::FileType;

// A folder with copies of the fixture flight under the station's own names
// (lower-case ".crd" and ".tu").
class FlightLoaderTest : public ::testing::Test {
protected:
  void copy(const std::string &from, const std::string &to) {
    fs::copy_file(fixturePath(from), dir / to, fs::copy_options::overwrite_existing);
  }
  void copyAll() {
    for (const char *ext : {".TAE3", ".KN4", ".SPoints", ".TAE03", ".KN04", ".tu", ".crd"}) {
      copy(std::string("flight") + ext, std::string("flight") + ext);
    }
  }
  arcdata::LoadOutcome load(const std::string &name, FileType type, arcdata::LoadOptions options = {}) {
    arcdata::FlightLoader loader(prompt,
                                 [this](const std::string &title, const fs::path &folder,
                                        const std::string &pattern) -> std::optional<fs::path> {
                                   chooserCalls.push_back(title + "|" + folder.string() + "|" + pattern);
                                   return chosenPeriods;
                                 });
    return loader.load(dir.path(), name, type, options, plot);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto &r : prompt.asked) {
      EXPECT_EQ(r.caption, "Архив ЛИВАР - АП");
      out.push_back(r.text);
    }
    return out;
  }
  std::string path(const std::string &name) const { return (dir / name).string(); }

  TempDir dir;
  platform::ScriptedPrompt prompt;
  arcdata::FlightPlot plot;
  std::optional<fs::path> chosenPeriods;
  std::vector<std::string> chooserCalls;
};

TEST_F(FlightLoaderTest, TableFlightFindsItsCompanionsWhateverTheirCase) {
  copyAll();
  const auto outcome = load("FLIGHT.TAE3", FileType::Tae3);
  EXPECT_TRUE(outcome.loaded);
  EXPECT_EQ(outcome.caption, "Архив Ливар(АП-версия)-FLIGHT");
  EXPECT_EQ(messages(), std::vector<std::string>{});
  // The table's 16 lines, then the telegram's 4.
  ASSERT_EQ(plot.listLines.size(), 20u);
  EXPECT_EQ(plot.listLines.front(), "ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-3");
  EXPECT_EQ(plot.listLines[16].substr(0, 8), "ЗЦЗЦ");
  EXPECT_EQ(plot.temperature.size(), 6u);
  EXPECT_EQ(plot.spTemperature.size(), 3u);
  EXPECT_EQ(plot.spSpeed.front().y, 11.0);
  EXPECT_EQ(plot.tuTemperature.size(), 4u);
  EXPECT_EQ(plot.range.size(), 4u);
  EXPECT_TRUE(chooserCalls.empty()); // type 1 never asks for periods
}

TEST_F(FlightLoaderTest, EachTableLooksForItsOwnTelegram) {
  struct Case {
    std::string name;
    FileType type;
    std::string telegram;
  };
  for (const Case &c : {Case{"FLIGHT.TAE3", FileType::Tae3, "FLIGHT.KN4"},
                        Case{"FLIGHT.TAE03", FileType::OldTae3, "FLIGHT.KN04"},
                        Case{"FLIGHT.TAE3", FileType::OldTae3, "FLIGHT.KN4"}}) {
    SCOPED_TRACE(c.name);
    copy("flight.TAE3", "flight.TAE3");
    copy("flight.TAE03", "flight.TAE03");
    prompt.asked.clear();
    load(c.name, c.type);
    // The station's table read as an older one also gives a "!!!" message.
    const auto m = messages();
    EXPECT_NE(std::find(m.begin(), m.end(), path(c.telegram) + " отсутствует!"), m.end());
  }
}

TEST_F(FlightLoaderTest, MissingRecordFilesAreReportedAndTheRestLoads) {
  copy("flight.TAE3", "flight.TAE3");
  copy("flight.KN4", "flight.KN4");
  const auto outcome = load("FLIGHT.TAE3", FileType::Tae3);
  EXPECT_TRUE(outcome.loaded);
  EXPECT_EQ(messages(), (std::vector<std::string>{path("FLIGHT.tu") + " отсутствует!",
                                                  path("FLIGHT.CRD") + " отсутствует!"}));
  EXPECT_EQ(plot.temperature.size(), 6u);
}

// A file far beyond any flight's size (a wrong file picked) is not read into
// memory: the operator is told so, and the rest loads.
TEST_F(FlightLoaderTest, AnOversizedRecordFileIsRefusedWithItsReason) {
  copyAll();
  fs::resize_file(dir / "flight.crd", (256ull << 20) + 1); // sparse: no disk used
  const auto outcome = load("FLIGHT.TAE3", FileType::Tae3);
  EXPECT_TRUE(outcome.loaded);
  EXPECT_EQ(messages(),
            std::vector<std::string>{path("flight.crd") + ": файл больше 256 МБ, это не файл полёта!"});
  EXPECT_TRUE(plot.range.empty());
  EXPECT_FALSE(plot.tuTemperature.empty());
}

TEST_F(FlightLoaderTest, EmptyTableWithoutTelegramStopsTheLoad) {
  copyAll();
  load("FLIGHT.TAE3", FileType::Tae3);
  writeBytes(dir / "empty.TAE3", "");
  prompt.asked.clear();
  const auto outcome = load("EMPTY.TAE3", FileType::Tae3);
  EXPECT_FALSE(outcome.loaded);
  // The empty table is named; only the telegram was looked for, the record files were not.
  EXPECT_EQ(messages(), (std::vector<std::string>{path("empty.TAE3") + ": файл пуст!",
                                                  path("EMPTY.KN4") + " отсутствует!"}));
  EXPECT_TRUE(plot.temperature.empty());
  EXPECT_TRUE(plot.range.empty());
}

TEST_F(FlightLoaderTest, BrokenFilesShowTheirMessageAndKeepWhatWasRead) {
  copyAll();
  writeBytes(dir / "flight.tu", "0\t1\t2\r\n10\t1\tx\r\n20\t1\t2\r\n");
  load("FLIGHT.TAE3", FileType::Tae3);
  EXPECT_EQ(messages(), std::vector<std::string>{"!!!flight.tu, строка 2: \"x\" не является числом"});
  EXPECT_EQ(plot.tuTemperature.size(), 1u);
}

TEST_F(FlightLoaderTest, RawFilesReplaceTheShownFlight) {
  copyAll();
  load("FLIGHT.TAE3", FileType::Tae3);
  ASSERT_FALSE(plot.listLines.empty());
  const auto outcome = load("FLIGHT.CRD", FileType::Raw);
  EXPECT_TRUE(outcome.loaded);
  EXPECT_EQ(outcome.caption, "Архив Ливар(АП-версия)-FLIGHT");
  EXPECT_TRUE(plot.listLines.empty());
  EXPECT_TRUE(plot.temperature.empty());
  EXPECT_EQ(plot.range.size(), 4u);
}

TEST_F(FlightLoaderTest, PeriodsAreAskedForOnlyWhenSwitchedOnAndNotForTheStationTable) {
  copyAll();
  copy("19961213-0800.TD", "19961213-0800.TD");
  chosenPeriods = dir / "19961213-0800.TD";
  arcdata::LoadOptions options;
  options.periodRequest = true;
  load("FLIGHT.TAE3", FileType::Tae3, options);
  EXPECT_TRUE(chooserCalls.empty());
  load("FLIGHT.TAE03", FileType::OldTae3, options);
  ASSERT_EQ(chooserCalls.size(), 1u);
  EXPECT_EQ(chooserCalls[0],
            "Найдите периоды телеметрии FLIGHT|" + dir.path().string() + "|FLIGHT.T-????.TD");
  // "Tr": 1200 at 8:00:00, a gap for the zero at 8:00:03, 1210 at 8:00:04.
  ASSERT_EQ(plot.periods[0].size(), 3u);
  EXPECT_EQ(plot.periods[0][0].x, 8 * 3600);
  EXPECT_TRUE(plot.periods[0][1].isGap());
  EXPECT_EQ(plot.periods[0][2].y, 1210);
  EXPECT_EQ(plot.periods[2].size(), 3u);
  options.periodRequest = false;
  load("FLIGHT.TU", FileType::Raw, options);
  EXPECT_EQ(chooserCalls.size(), 1u);
  EXPECT_TRUE(plot.periods[0].empty());
}

TEST_F(FlightLoaderTest, GeneratedFlightLoadsWithoutAWord) {
  arcdata::fixture::writeFlight(dir.path(), "20261213-0800", {600, 1, true});
  const auto outcome = load("20261213-0800.TAE3", FileType::Tae3);
  EXPECT_TRUE(outcome.loaded);
  EXPECT_EQ(messages(), std::vector<std::string>{});
  EXPECT_EQ(plot.range.size(), 601u);
  EXPECT_EQ(plot.tuTemperature.size(), 601u);
  EXPECT_EQ(plot.spHumidity.size(), 6u);
  EXPECT_EQ(plot.ascentRate.size(), 10u); // a point a minute from 60 s to 600 s
  EXPECT_GT(plot.windSpeed.size(), 3u);
}

} // namespace
