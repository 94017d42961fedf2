// The flight start dialog and the questions of a running flight, offscreen:
// readiness lines, "Автопуск" ticked and cleared, a release detected on the
// dialog's own timer, and a telegram question left open while the recording
// timer goes on.
#include "flight1_dlg.h"
#include "qt_question_box.h"
#include "recorder_fixture.h"
#include "station/question_queue.h"
#include "station/telegram_handoff.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

int argc = 1;
char arg0[] = "test";
char *argv[] = {arg0, nullptr};

QApplication &app() {
  static QApplication a(argc, argv);
  return a;
}

std::string artifactPath(const std::string &name) {
  const char *dir = std::getenv("AERO_ARTIFACTS");
  std::filesystem::path p = dir ? dir : std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(p);
  return (p / name).string();
}

// Runs the event loop until `done` or a generous ceiling.
template <class F> bool runUntil(F done, int ceilingMs = 30000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ceilingMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return done();
}

TEST(Flight1Dlg, ReadinessLinesFromTheZoneAndTheRangeRecord) {
  app();
  const struct {
    int nearZone, coarse;
    const char *zone, *range;
  } cases[] = {{1, 0, "- ОК (Ближняя)", "- ОК (N=0)"}, {0, 3, "- Внимание (Дальняя)", "- Внимание (N=3)"}};
  for (const auto &c : cases) {
    RecorderStation s;
    s.state.NearZone = c.nearZone;
    s.state.RangeRecord.update([&](telemetry::RangeRecordBytes &r) { r[1] = uint8_t(c.coarse); });
    station::CFlight1Dlg dlg(*s.config, s.state, *s.recorder, nullptr, s.time.clock());
    EXPECT_EQ(dlg.windowTitle(), "Начало полета - Шаг 1/1");
    EXPECT_EQ(dlg.zoneLine()->text().toStdString(), c.zone);
    EXPECT_EQ(dlg.rangeLine()->text().toStdString(), c.range);
    EXPECT_EQ(dlg.trackingLine()->text(), "-");
    EXPECT_FALSE(dlg.backButton()->isEnabled());
    EXPECT_FALSE(dlg.nextButton()->isEnabled());
    EXPECT_TRUE(dlg.launchButton()->isDefault());
    if (!c.nearZone) {
      dlg.show();
      EXPECT_TRUE(dlg.grab().save(QString::fromStdString(artifactPath("flight1-dialog.png"))));
    }
  }
}

TEST(Flight1Dlg, AutoLaunchTickedAndClearedLeavesNoSamples) {
  app();
  RecorderStation s;
  s.state.PreLaunchTimes.set({4});
  s.state.PreLaunchSamples.set({{}, {}});
  station::CFlight1Dlg dlg(*s.config, s.state, *s.recorder, nullptr, s.time.clock());
  EXPECT_TRUE(s.state.PreLaunchSamples.get().empty()) << "nothing left from an earlier detection";
  dlg.autoLaunchBox()->click();
  EXPECT_FALSE(dlg.launchButton()->isEnabled());
  EXPECT_TRUE(s.recorder->launchTrace().isOpen());
  EXPECT_TRUE(std::filesystem::exists(s.archive / "20260115-000000.file1"));
  for (int i = 0; i < 12; ++i) {
    dlg.detectionTick();
  }
  EXPECT_FALSE(s.state.PreLaunchSamples.get().empty());
  dlg.autoLaunchBox()->click();
  EXPECT_TRUE(dlg.launchButton()->isEnabled());
  EXPECT_TRUE(s.state.PreLaunchSamples.get().empty());
  EXPECT_TRUE(s.state.PreLaunchTimes.get().empty());
  EXPECT_FALSE(s.recorder->launchTrace().isOpen());

  // "Отмена" keeps a running detection's trace open for the mode command.
  dlg.autoLaunchBox()->click();
  dlg.cancelButton()->click();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_TRUE(s.recorder->launchTrace().isOpen());
}

TEST(Flight1Dlg, ReleaseDetectedOnItsTimerStartsTheFlightAtTheRelease) {
  app();
  RecorderStation s;
  station::CFlight1Dlg dlg(*s.config, s.state, *s.recorder, nullptr, s.time.clock());
  dlg.setDetectionPeriod(5);
  // The sonde: 30 degrees up, held at 12 m for 30 steps, then 5 m higher each step.
  int step = 0;
  QTimer sonde;
  QObject::connect(&sonde, &QTimer::timeout, [&] {
    ++step;
    const double h = step <= 30 ? 12.0 : 12.0 + 5.0 * (step - 30);
    s.setRadar(h / 500, 35.0, 30.0);
  });
  s.setRadar(0.024, 35.0, 30.0);
  sonde.start(5);
  QTimer::singleShot(0, [&] { dlg.autoLaunchBox()->click(); });
  QTimer::singleShot(60000, &dlg, &QDialog::reject);
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  sonde.stop();
  ASSERT_GE(dlg.detector().risingHeights().size(), 2u);

  s.recorder->start();
  const std::string crd = s.text(".crd");
  EXPECT_TRUE(crd.starts_with("0\t24\t0.61087\t0.52360\r\n0\t24\t0.61087\t0.52360\r\n4\t")) << crd;
  EXPECT_EQ(std::count(crd.begin(), crd.end(), '\n'), long(dlg.detector().risingHeights().size()));
}

TEST(QtQuestionBox, TheRecordingTimerRunsWhileAQuestionIsOpenAndTheNextWaitsBehindIt) {
  app();
  RecorderStation s;
  station::QtQuestionBox questions;
  // One at a time, as the runtime asks them.
  station::QuestionQueue queue(questions);
  station::TelegramHandOff handOff(*s.config, s.state, queue);
  s.config->AeroProcessorName = std::string(AERO_BIN_DIR) + "/argv-recorder";
  s.config->PrelimBufrReport = 0; // only the questions' processors in the record
  const auto argvLog = s.scratch / "argv.txt";
  ::setenv("AERO_ARGV_LOG", argvLog.c_str(), 1);
  s.recorder->setHooks(station::handOffHooks(handOff));
  s.recorder->start();

  // Timer 1, fast: the sonde climbs 1 km per tick, straight up.
  int ticks = 0, askedAt = 0;
  QTimer timer1;
  QObject::connect(&timer1, &QTimer::timeout, [&] {
    ++ticks;
    s.setRadar(ticks, 10.0, 90.0);
    s.tick();
    if (askedAt == 0 && !questions.openBoxes().empty()) {
      askedAt = ticks;
    }
  });
  timer1.start(10);
  ASSERT_TRUE(runUntil([&] { return askedAt != 0; }));
  EXPECT_EQ(askedAt, 6) << "first tick above 5 km";
  QMessageBox *box = questions.openBoxes().front();
  EXPECT_EQ(box->windowTitle(), "Выдача телеграммы");
  EXPECT_EQ(box->text(), "Есть данные для телеграммы \"Приземный слой\".\n\nПодготовить телеграмму?");
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No)) << "a stray Enter starts no processor";

  // Left open: the ticks go on and write their rows; the 20 km question waits
  // behind it instead of covering it.
  ASSERT_TRUE(runUntil([&] { return ticks >= 25; }));
  ASSERT_EQ(questions.openBoxes().size(), 1u);
  EXPECT_EQ(questions.openBoxes().front(), box);
  EXPECT_EQ(queue.pending(), 2u);
  timer1.stop();
  const std::string crd = s.text(".crd");
  EXPECT_EQ(std::count(crd.begin(), crd.end(), '\n'), ticks + 1) << "a row for every tick";

  box->button(QMessageBox::No)->click();
  ASSERT_EQ(questions.openBoxes().size(), 1u);
  EXPECT_EQ(questions.openBoxes().front()->text(),
            "Есть данные для телеграммы КН-4 (A,B).\n\nПодготовить телеграмму?");
  questions.openBoxes().front()->button(QMessageBox::Yes)->click();
  EXPECT_TRUE(questions.openBoxes().empty());
  ASSERT_TRUE(runUntil([&] { return readBytes(argvLog).find("crd=") != std::string::npos; }));
  EXPECT_NE(readBytes(argvLog).find("[KN4TelegrammAB]"), std::string::npos);
  EXPECT_EQ(readBytes(argvLog).find("[PreGroundLayer]"), std::string::npos);
  ::unsetenv("AERO_ARGV_LOG");
}

} // namespace
