// The hand-off to the processor: which buttons the panel gets, the two
// questions of a climbing flight, the snapshot copies, and the argument
// vector the processor is started with (seen by a stand-in program).
#include "recorder_fixture.h"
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
  std::string started(int n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string text;
    for (;;) {
      text = readBytes(argvLog);
      int count = 0;
      for (std::size_t p = text.find("argc="); p != std::string::npos; p = text.find("argc=", p + 1)) {
        ++count;
      }
      if (count >= n || std::chrono::steady_clock::now() > deadline) {
        return text;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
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

} // namespace
