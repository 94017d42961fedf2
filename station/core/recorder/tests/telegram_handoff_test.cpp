// The hand-off to the processor: which buttons the panel gets, the two
// questions of a climbing flight, the snapshot copies, the argument vector
// the processor is started with (seen by a stand-in program), and the BUFR
// reports made without a question.
#include "argv_records.h"
#include "recorder_fixture.h"
#include "station/pressure_track.h"
#include "station/telegram_handoff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using platform::PromptAnswer;
using station::TelegramHandOff;

struct HandOffStation : RecorderStation {
  HeldQuestions questions;
  TelegramHandOff handOff{*config, state, questions};
  std::vector<std::pair<std::vector<std::string>, bool>> panel;
  std::filesystem::path argvLog =
      scratch.path().parent_path() / (scratch.path().filename().string() + ".argv");

  HandOffStation() {
    config->AeroProcessorName = std::string(AERO_BIN_DIR) + "/argv-recorder";
    // The reports without a question have tests of their own.
    config->PrelimBufrReport = 0;
    config->FinalBufrReport = 0;
    ::setenv("AERO_ARGV_LOG", argvLog.c_str(), 1);
    handOff.setPanel([this](const std::vector<std::string> &kinds, bool on) {
      panel.push_back({kinds, on});
    });
    recorder->setHooks(station::handOffHooks(handOff));
  }
  ~HandOffStation() {
    std::error_code ec;
    std::filesystem::remove(argvLog, ec);
  }
  // Waits until `n` processors have written their arguments.
  std::string started(int n) { return argvRecords(argvLog, std::size_t(n)); }
  void climbTo(double km) {
    setRadar(km, 120.0, 90.0); // straight up: the height is the range
    tick();
  }
};

TEST(TelegramHandOff, PanelKindsByProcessorType) {
  const std::vector<std::string> six = {"KN4TelegrammAB", "KN4TelegrammCD", "KN4Telegramm",
                                        "LayerTelegramm", "PreGroundLayer", "TAE3Telegramm"};
  const struct {
    uint32_t type;
    std::vector<std::string> ids;
  } cases[] = {{0, {}}, {1, six}, {2, {""}}, {7, {}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    HandOffStation s;
    s.config->AeroProcessorType = c.type;
    EXPECT_EQ(s.handOff.panelKinds(), c.ids);
    s.recorder->start();
    s.recorder->end();
    s.recorder->abandon();
    if (c.ids.empty()) {
      EXPECT_TRUE(s.panel.empty());
    } else {
      EXPECT_EQ(s.panel,
                (std::vector<std::pair<std::vector<std::string>, bool>>{{c.ids, true}, {c.ids, false}}))
          << "the end leaves them on, the mode command switches them off";
    }
  }
}

TEST(TelegramHandOff, EachQuestionOncePerFlightWhileTheRecordGoesOn) {
  HandOffStation s;
  s.recorder->start();
  s.climbTo(4.9);
  EXPECT_TRUE(s.questions.asked.empty());
  s.climbTo(5.1);
  ASSERT_EQ(s.questions.asked.size(), 1u);
  EXPECT_EQ(s.questions.asked[0].caption, "Выдача телеграммы");
  EXPECT_EQ(s.questions.asked[0].text,
            "Есть данные для телеграммы \"Приземный слой\".\n\nПодготовить телеграмму?");
  EXPECT_EQ(s.questions.asked[0].buttons, platform::PromptButtons::YesNo);
  EXPECT_EQ(s.questions.asked[0].icon, platform::PromptIcon::Question);
  EXPECT_EQ(s.questions.asked[0].defaultAnswer, PromptAnswer::No) << "a stray Enter starts no processor";

  // Left open for three ticks: no second question, and every row is written.
  for (double km : {5.3, 5.5, 5.7}) {
    s.climbTo(km);
  }
  EXPECT_EQ(s.questions.asked.size(), 1u);
  EXPECT_NE(s.text(".crd").find("\r\n50\t5700\t"), std::string::npos);
  s.questions.answer(PromptAnswer::No);
  s.climbTo(19.9);
  s.climbTo(20.1);
  s.climbTo(25.0);
  ASSERT_EQ(s.questions.asked.size(), 2u) << "a No is final for the flight";
  EXPECT_EQ(s.questions.asked[1].text, "Есть данные для телеграммы КН-4 (A,B).\n\nПодготовить телеграмму?");

  // Yes: fresh copies of the three files, then the processor on them.
  const std::string crdNow = s.text(".crd");
  s.questions.answer(PromptAnswer::Yes);
  const std::string base = (s.scratch / "20260115-0000").string();
  EXPECT_EQ(s.started(1), "argc=3\n[" + s.config->AeroProcessorName + "]\n[" + base +
                              "]\n[KN4TelegrammAB]\ncrd=" + std::to_string(crdNow.size()) + "\n");
  EXPECT_EQ(readBytes(base + ".crd"), crdNow);
  EXPECT_EQ(readBytes(base + ".info"), s.text(".info"));
  EXPECT_EQ(readBytes(base + ".tu"), s.text(".tu"));
  EXPECT_FALSE(std::filesystem::exists(base + ".tu2"));

  // The next flight asks again.
  s.recorder->end();
  s.recorder->abandon();
  s.time.advance(60000);
  s.recorder->start();
  s.climbTo(21);
  EXPECT_EQ(s.questions.asked.size(), 4u);
}

// What the processor archived in the scratch directory is kept next to the
// flight: its products only, never a snapshot over the record, a writer's
// temporary or another flight's file.
TEST(TelegramHandOff, ProductsAreKeptWithTheFlight) {
  TempDir scratch, archive;
  const std::filesystem::path month = archive / "2026" / "January";
  std::filesystem::create_directories(month);
  const std::string base = "20260115-0000";
  writeBytes(month / (base + ".crd"), "the whole record");
  writeBytes(scratch / (base + ".crd"), "a snapshot");
  writeBytes(scratch / (base + ".KN4"), "kn4");
  writeBytes(scratch / (base + ".SPoints"), "points");
  writeBytes(scratch / (base + ".KN4.x1y2.tmp"), "half");
  writeBytes(scratch / (base + ".tmp"), "half");
  writeBytes(scratch / (base + "-1.KN4"), "an earlier flight's");
  EXPECT_EQ(TelegramHandOff::keepProducts({(scratch / base).string(), (month / base).string()}), 2);
  EXPECT_EQ(readBytes(month / (base + ".KN4")), "kn4");
  EXPECT_EQ(readBytes(month / (base + ".SPoints")), "points");
  EXPECT_EQ(readBytes(month / (base + ".crd")), "the whole record");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(month)) {
    ++files;
  }
  EXPECT_EQ(files, 3u);

  // At the next start: a product finished after the station ended, and a
  // flight whose record is not in the archive.
  writeBytes(scratch / (base + ".GLAYER"), "ground layer");
  writeBytes(scratch / "20260214-1200.crd", "a snapshot");
  writeBytes(scratch / "20260214-1200.KN4", "kn4");
  EXPECT_EQ(TelegramHandOff::keepLeftProducts(scratch.path().string(), archive.path().string()), 3);
  EXPECT_EQ(readBytes(month / (base + ".GLAYER")), "ground layer");
  EXPECT_FALSE(std::filesystem::exists(archive / "2026" / "February"));
}

TEST(TelegramHandOff, ButtonsDuringAndAfterTheFlight) {
  HandOffStation s;
  s.recorder->start();
  s.tick();
  const std::string scratchBase = (s.scratch / "20260115-0000").string();
  const std::string archiveBase = (s.archive / "20260115-0000").string();

  s.handOff.handOff("KN4TelegrammCD");
  EXPECT_EQ(s.started(1), "argc=3\n[" + s.config->AeroProcessorName + "]\n[" + scratchBase +
                              "]\n[KN4TelegrammCD]\ncrd=" + std::to_string(s.text(".crd").size()) + "\n");
  s.tick();
  s.handOff.handOff("KN4TelegrammCD");
  EXPECT_EQ(readBytes(scratchBase + ".crd"), s.text(".crd")) << "copied afresh";
  s.started(2);

  s.recorder->end();
  std::filesystem::remove(scratchBase + ".crd");
  s.handOff.handOff("KN4TelegrammCD");
  const std::string log = s.started(3);
  EXPECT_TRUE(log.ends_with("[" + archiveBase +
                            "]\n[KN4TelegrammCD]\ncrd=" + std::to_string(s.text(".crd").size()) + "\n"))
      << log;
  EXPECT_FALSE(std::filesystem::exists(scratchBase + ".crd")) << "no copy after the flight";
}

TEST(TelegramHandOff, CreateButtonPassesAnEmptyKindAndTypeZeroStartsNothing) {
  HandOffStation two;
  two.config->AeroProcessorType = 2;
  two.recorder->start();
  two.handOff.handOff("");
  EXPECT_TRUE(two.started(1).starts_with("argc=3\n[" + two.config->AeroProcessorName + "]\n[" +
                                         (two.scratch / "20260115-0000").string() + "]\n[]\n"));

  HandOffStation none;
  none.config->AeroProcessorType = 0;
  none.recorder->start();
  none.climbTo(6);
  ASSERT_EQ(none.questions.asked.size(), 1u) << "the questions still come";
  none.questions.answer(PromptAnswer::Yes);
  EXPECT_EQ(readBytes(none.scratch / "20260115-0000.crd"), none.text(".crd"))
      << "Yes only refreshes the copies";
  EXPECT_EQ(none.handOff.processorsRunning(), 0u);
  EXPECT_FALSE(std::filesystem::exists(none.argvLog));
}

TEST(TelegramHandOff, FailuresAreSilent) {
  HandOffStation s;
  s.recorder->start();
  for (const std::string &name : std::vector<std::string>{"", "/nonexistent/ZufProcessor",
                                                          (s.archive / "20260115-0000.crd").string()}) {
    s.config->AeroProcessorName = name;
    s.handOff.handOff("KN4Telegramm");
  }
  s.config->TempFileDir = (s.scratch / "missing").string();
  s.config->AeroProcessorName = std::string(AERO_BIN_DIR) + "/argv-recorder";
  s.handOff.handOff("KN4Telegramm");
  EXPECT_NE(s.started(1).find("[" + s.config->TempFileDir + "/20260115-0000]"), std::string::npos)
      << "started on the scratch base even though the copy failed";
  EXPECT_EQ(s.events(), std::vector<std::string>{"Flight: begun"});

  // An answer that comes after the hand-off is gone does nothing: no copy,
  // no processor.
  auto questions = std::make_unique<HeldQuestions>();
  auto late = std::make_unique<TelegramHandOff>(*s.config, s.state, *questions);
  s.config->TempFileDir = s.scratch.path().string();
  std::filesystem::remove(s.scratch / "20260115-0000.crd");
  s.climbTo(6);
  s.state.GroundLayerPending = 1;
  late->checkPrompts();
  ASSERT_EQ(questions->open.size(), 1u);
  late.reset();
  questions->answer(PromptAnswer::Yes);
  EXPECT_FALSE(std::filesystem::exists(s.scratch / "20260115-0000.crd"));
}

// The sonde of a standard atmosphere climbing from its ground: the pressure
// reckoned from the readings, or from the ground temperature and the
// standard lapse when none is valid, meets the table's levels.
TEST(PressureTrack, MeetsTheStandardAtmosphereWithOrWithoutReadings) {
  const auto standardKelvin = [](double km) { return std::max(288.15 - 6.5 * km, 216.65); };
  for (const bool readings : {true, false}) {
    SCOPED_TRACE(readings);
    station::PressureTrack track;
    track.start(1013.25, 15.0);
    std::vector<std::pair<double, double>> met; // km, hPa
    for (int m = 50; m <= 20000; m += 50) {
      const double km = m / 1000.0;
      const double p =
          track.step(km, readings ? std::optional<double>(standardKelvin(km) - 273.15) : std::nullopt);
      if (m == 5000 || m == 11000 || m == 16200 || m == 20000) {
        met.emplace_back(km, p);
      }
    }
    // The table's pressures at these (geopotential) heights; the track takes
    // them as metres, which is a few tenths of a hectopascal high up.
    const double table[] = {540.48, 226.32, 99.68, 54.75};
    ASSERT_EQ(met.size(), 4u);
    for (std::size_t i = 0; i < met.size(); ++i) {
      EXPECT_NEAR(met[i].second, table[i], 0.01 * table[i]) << met[i].first << " km";
    }
  }
}

// The BUFR reports without a question: the preliminary one once, as the
// reckoned pressure passes 100 hPa, from fresh copies of the rows so far and
// moved next to the records; the complete one at the end from the records.
TEST(TelegramHandOff, BufrReportsOnceAt100hPaAndAtTheEndNextToTheRecords) {
  HandOffStation s;
  s.config->PrelimBufrReport = 1;
  s.config->FinalBufrReport = 1;
  s.recorder->start();
  double km = 0;
  const auto climb = [&](double step) {
    km += step;
    s.setChannel(0, std::max(18.4 - 6.5 * km, -56.5), 20);
    s.climbTo(km);
  };
  while (km < 15) {
    climb(0.1);
  }
  EXPECT_FALSE(std::filesystem::exists(s.argvLog)) << "nothing below 100 hPa";
  while (!std::filesystem::exists(s.argvLog) && km < 18) {
    climb(0.05);
  }
  EXPECT_GT(km, 15.5);
  EXPECT_LT(km, 16.8);
  EXPECT_LE(s.handOff.sondePressure(), 100.0);
  EXPECT_GT(s.handOff.sondePressure(), 99.0);
  const std::string crdThen = std::to_string(s.text(".crd").size());
  while (km < 25) {
    climb(0.5);
  }
  s.recorder->end();
  s.recorder->end(); // a second end: no flight ran
  const std::string crdEnd = std::to_string(s.text(".crd").size());
  const std::string scratchBase = (s.scratch / "20260115-0000").string();
  const std::string archiveBase = (s.archive / "20260115-0000").string();
  const std::string program = "argc=5\n[" + s.config->AeroProcessorName + "]\n[--batch]\n[";
  EXPECT_EQ(readBytes(s.argvLog), program + scratchBase + "]\n[BUFR]\n[--archive]\ncrd=" + crdThen + "\n" +
                                      program + archiveBase + "]\n[BUFR]\n[--archive]\ncrd=" + crdEnd + "\n");
  EXPECT_EQ(readBytes(archiveBase + ".prelim.bufr"), "crd=" + crdThen + "\n");
  EXPECT_EQ(readBytes(archiveBase + ".bufr"), "crd=" + crdEnd + "\n");
  EXPECT_FALSE(std::filesystem::exists(scratchBase + ".bufr")) << "moved, not left in the scratch directory";
  EXPECT_EQ(s.handOff.processorsRunning(), 0u) << "each report's processor was waited for";

  // The next flight has its own preliminary report; type 2 makes none.
  std::filesystem::remove(s.argvLog);
  s.recorder->abandon();
  s.time.advance(60000);
  s.config->AeroProcessorType = 2;
  s.recorder->start();
  km = 0;
  while (km < 20) {
    climb(0.5);
  }
  s.recorder->end();
  EXPECT_FALSE(std::filesystem::exists(s.argvLog));
}

// A report that was not archived says why; a processor that hangs is ended.
TEST(TelegramHandOff, AReportNotMadeSaysWhy) {
  TempDir dir;
  const struct {
    const char *what;
    std::vector<std::string> argv;
    const char *why;
  } cases[] = {
      {"no program", {"/nonexistent/ZufProcessor"}, ""},
      {"refused", {"/bin/false"}, "the processor ended with code 1"},
      {"no report left", {"/bin/true"}, ""},
      {"hangs", {"/bin/sleep", "30"}, "the processor did not end in time"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TelegramHandOff::ReportJob job;
    job.run.processor = c.argv;
    job.made = (dir / "20260115-0000.bufr").string();
    job.archived = (dir / "20260115-0000.prelim.bufr").string();
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(TelegramHandOff::makeReport(job, &error, std::chrono::milliseconds(300)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(job.archived));
  }
}

} // namespace
