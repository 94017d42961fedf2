// Whole runs of the processor's windows on a simulated flight: every step of a
// KN-4, a TAE-3 and a layer run, with the files they leave and a screenshot
// of each step.
#include "app/telegram_pipeline.h"
#include "platform/dde.h"
#include "platform/process.h"
#include "platform/textfile.h"
#include "qt_app.h"
#include "telegrams/spoints_archiver.h"
#include "testing/tempdir.h"
#include "ui/send_telegramm_form.h"
#include "ui/significant_point_lists.h"
#include "ui/significant_points_editor_form.h"
#include "ui/telegramm_edit_form.h"
#include "ui/teletype_link.h"

#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace zuf;
using platform::PromptAnswer;

namespace {

struct RunFixture : ::testing::Test {
  void SetUp() override {
    ::setenv("WINREG_DIR", (dir / "winreg").c_str(), 1);
    ::setenv("DDE_DIR", (dir / "dde").c_str(), 1);
    const std::string sim =
        "'" AERO_BIN_DIR "/flight-sim' --out '" + dir.path().string() +
        "' --base f --launch '2026-01-15 00:00' --atmosphere midlatitude --station-index 27612 "
        "--cloud 70502 >/dev/null";
    ASSERT_EQ(std::system(sim.c_str()), 0);
  }
  void TearDown() override {
    if (server) {
      platform::terminateProcess(*server);
    }
    ::unsetenv("WINREG_DIR");
    ::unsetenv("DDE_DIR");
  }
  std::string base() const { return (dir / "f").string(); }
  std::unique_ptr<TStepDialogForm> open(const std::string &kind) {
    TelegramPipeline p = buildTelegramPipeline(base(), kind, prompt);
    EXPECT_EQ(p.result, TelegramPipeline::Result::Ok);
    if (p.dialog) {
      p.dialog->show();
      QCoreApplication::processEvents();
    }
    return std::move(p.dialog);
  }
  void screenshot(TStepDialogForm &d, const std::string &name) {
    QCoreApplication::processEvents();
    d.grab().save(zuftest::artifactPath(name + ".png"));
  }
  void startServer() {
    server = platform::spawnProcess({AERO_BIN_DIR "/teletype-server", "--spool", (dir / "spool").string()});
    ASSERT_TRUE(server);
    ASSERT_TRUE(zuftest::waitFor(
        [&] { return std::filesystem::exists(platform::dde::linkPath(kTeletypeService, kTeletypeTopic)); }));
  }
  QApplication &application = zuftest::app();
  TempDir dir;
  platform::ScriptedPrompt prompt;
  std::optional<pid_t> server;
};

TEST_F(RunFixture, KN4PartsAAndBThroughAllThreeSteps) {
  auto d = open("KN4TelegrammAB");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->windowTitle().toStdString(),
            "Создание телеграммы КН-4 частей A и B из наблюдений от 2026\\1\\15.1.2026-0.0");
  ASSERT_EQ(d->stepCount(), 3);
  EXPECT_EQ(d->currentStep(), 0);
  auto *editor = dynamic_cast<TSignificantPointsEditorForm *>(d->step(0));
  ASSERT_TRUE(editor);
  screenshot(*d, "kn4_step1_significant_points");

  // Remove a temperature point and put it back: red, then black.
  editor->setCurrentTab(TSignificantPointsEditorForm::Temperature);
  const TExList before = editor->pointList(TSignificantPointsEditorForm::Temperature);
  bool sawRed = false;
  for (int i = 1; i + 1 < static_cast<int>(before.size()) && !sawRed; ++i) {
    editor->pointClicked(true, i);
    if (withoutNulls(editor->pointList(TSignificantPointsEditorForm::Temperature)).size() ==
        withoutNulls(before).size()) {
      continue;
    }
    sawRed = !editor->withinTolerance();
    const TExList &curve = editor->curveList(TSignificantPointsEditorForm::Temperature);
    const auto at = std::find(curve.begin(), curve.end(), before[static_cast<std::size_t>(i)]);
    ASSERT_NE(at, curve.end());
    if (sawRed) {
      screenshot(*d, "kn4_step1_point_removed");
    }
    editor->pointClicked(false, static_cast<int>(at - curve.begin()));
    EXPECT_TRUE(editor->withinTolerance());
  }
  EXPECT_TRUE(sawRed);

  QTest::mouseClick(d->nextButton(), Qt::LeftButton);
  ASSERT_EQ(d->currentStep(), 1);
  float top = 0;
  EXPECT_TRUE(SPointsArchiver(base()).exists(top));
  auto *edit = dynamic_cast<TTelegrammEditForm *>(d->step(1));
  ASSERT_TRUE(edit);
  const auto lines = edit->lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("TTAA", 0), 0u);
  for (const auto &l : lines) {
    EXPECT_LE(QString::fromStdString(l).size(), 59);
  }
  screenshot(*d, "kn4_step2_edit");

  QTest::mouseClick(d->nextButton(), Qt::LeftButton);
  ASSERT_EQ(d->currentStep(), 2);
  EXPECT_EQ(platform::readTextLines(base() + ".KN4").value_or(std::vector<std::string>{}), lines);
  EXPECT_EQ(d->nextButton()->text(), "Закончить");
  auto *send = dynamic_cast<TSendTelegrammForm *>(d->step(2));
  ASSERT_TRUE(send);
  send->setTeletypeTiming({4, std::chrono::milliseconds(5), 3, std::chrono::milliseconds(5), 2000});
  startServer();
  QTest::mouseClick(send->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(zuftest::waitFor([&] { return !send->sending(); }, 60000));
  EXPECT_TRUE(send->sent());
  const auto task =
      platform::readTextLines(dir / "spool" / "task-0001.txt").value_or(std::vector<std::string>{});
  ASSERT_EQ(task.size(), lines.size() + 4);
  EXPECT_EQ(task[0], "AddTask");
  EXPECT_EQ(task[1], lines[0]);
  EXPECT_EQ(task[2], "2");
  EXPECT_EQ(task[3], "0");
  EXPECT_EQ(std::vector<std::string>(task.begin() + 4, task.end()), lines);
  screenshot(*d, "kn4_step3_send");

  QTest::mouseClick(d->nextButton(), Qt::LeftButton);
  EXPECT_TRUE(d->closingAllowed());
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(RunFixture, TAE3AndLayerRunsGoThroughTheirSteps) {
  {
    auto d = open("TAE3Telegramm");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle().toStdString(),
              "Создание таблицы ТАЭ-3 из наблюдений от 2026\\1\\15.1.2026-0.0");
    ASSERT_EQ(d->stepCount(), 3);
    screenshot(*d, "tae3_step1_significant_points");
    d->goNext();
    ASSERT_EQ(d->currentStep(), 1);
    screenshot(*d, "tae3_step2_edit");
    d->goNext();
    ASSERT_EQ(d->currentStep(), 2);
    EXPECT_TRUE(std::filesystem::exists(base() + ".TAE3"));
    EXPECT_TRUE(std::filesystem::exists(base() + ".SPoints"));
    screenshot(*d, "tae3_step3_send");
    // Finishing unsent asks; "Нет" stays.
    prompt.answers = {PromptAnswer::No};
    d->goNext();
    EXPECT_EQ(d->currentStep(), 2);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_FALSE(d->closingAllowed());
  }
  prompt.asked.clear();
  auto d = open("LayerTelegramm");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->windowTitle().toStdString(), "Телеграмма СЛОЙ из наблюдений от 2026\\1\\15.1.2026-0.0");
  ASSERT_EQ(d->stepCount(), 2);
  auto *edit = dynamic_cast<TTelegrammEditForm *>(d->step(0));
  ASSERT_TRUE(edit);
  EXPECT_FALSE(edit->lines().empty());
  screenshot(*d, "layer_step1_edit");
  d->goNext();
  ASSERT_EQ(d->currentStep(), 1);
  EXPECT_EQ(platform::readTextLines(base() + ".LAYER").value_or(std::vector<std::string>{}), edit->lines());
  screenshot(*d, "layer_step2_send");
  d->goBack();
  EXPECT_EQ(d->currentStep(), 0);
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(RunFixture, GroundLayerAndRawDataPipelinesAreBuilt) {
  for (const char *kind : {"PreGroundLayer", "RawDataTelegramm", "KN4TelegrammCD", "KN4Telegramm"}) {
    auto d = open(kind);
    ASSERT_TRUE(d) << kind;
    EXPECT_GE(d->stepCount(), 2) << kind;
    EXPECT_EQ(d->currentStep(), 0);
  }
  TelegramPipeline unknown = buildTelegramPipeline(base(), "KN4telegramm", prompt);
  EXPECT_EQ(unknown.result, TelegramPipeline::Result::UnknownKind);
  EXPECT_FALSE(unknown.dialog);
}

} // namespace
