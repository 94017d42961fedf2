// The flight start dialog and the questions of a running flight, offscreen:
// readiness lines, "Автопуск" ticked and cleared, a release detected by the
// runtime on its hand-moved clock, and a telegram question left open while
// the recording timer goes on.
#include "../../runtime/tests/runtime_fixture.h"
#include "acquisition_events.h"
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

// The runtime on a hand-moved clock with the windows' news as Qt signals.
struct DialogRig {
  station::AcquisitionEvents events;
  RuntimeRig rig{{}, &events};
  void setRadar(double rangeKm, double azimuthDeg, double elevationDeg) {
    rig.state.Fix.set(telemetry::SondeFix::at(rangeKm, azimuthDeg, elevationDeg, rig.clock.tick));
  }
};

TEST(Flight1Dlg, ReadinessLinesFromTheZoneAndTheRangeRecord) {
  app();
  const struct {
    int nearZone, coarse;
    const char *zone, *range;
  } cases[] = {{1, 0, "- ОК (Ближняя)", "- ОК (N=0)"}, {0, 3, "- Внимание (Дальняя)", "- Внимание (N=3)"}};
  for (const auto &c : cases) {
    DialogRig d;
    d.rig.state.NearZone = c.nearZone;
    d.rig.state.RangeRecord.update([&](telemetry::RangeRecordBytes &r) { r[1] = uint8_t(c.coarse); });
    station::CFlight1Dlg dlg(*d.rig.runtime, d.events);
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
  DialogRig d;
  RuntimeRig &rig = d.rig;
  rig.state.PreLaunchTimes.set({4});
  rig.state.PreLaunchSamples.set({{}, {}});
  station::CFlight1Dlg dlg(*rig.runtime, d.events);
  EXPECT_TRUE(rig.state.PreLaunchSamples.get().empty()) << "nothing left from an earlier detection";
  dlg.autoLaunchBox()->click();
  EXPECT_FALSE(dlg.launchButton()->isEnabled());
  EXPECT_TRUE(rig.runtime->recorder().launchTrace().isOpen());
  // The runtime writes the detection's trace, named from the station clock.
  EXPECT_TRUE(std::filesystem::exists(rig.dir / "archive" / "20260115-000000.file1"));
  rig.run(24000); // twelve detection periods
  EXPECT_FALSE(rig.state.PreLaunchSamples.get().empty());
  dlg.autoLaunchBox()->click();
  EXPECT_TRUE(dlg.launchButton()->isEnabled());
  EXPECT_TRUE(rig.state.PreLaunchSamples.get().empty());
  EXPECT_TRUE(rig.state.PreLaunchTimes.get().empty());
  EXPECT_FALSE(rig.runtime->recorder().launchTrace().isOpen());

  // "Отмена" keeps a running detection's trace open for the mode command.
  dlg.autoLaunchBox()->click();
  dlg.cancelButton()->click();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_TRUE(rig.runtime->recorder().launchTrace().isOpen());
  EXPECT_FALSE(rig.runtime->timers().active(station::StationRuntime::kLaunchDetection));
}

TEST(Flight1Dlg, ReleaseDetectedByTheRuntimeStartsTheFlightAtTheRelease) {
  app();
  DialogRig d;
  RuntimeRig &rig = d.rig;
  station::CFlight1Dlg dlg(*rig.runtime, d.events);
  // The sonde: 30 degrees up, held at 12 m for 30 detection periods, then 5 m
  // higher each; the station clock moves a period at every turn of the
  // dialog's event loop.
  int step = 0;
  QTimer sonde;
  QObject::connect(&sonde, &QTimer::timeout, [&] {
    ++step;
    const double h = step <= 30 ? 12.0 : 12.0 + 5.0 * (step - 30);
    rig.clock.advance(station::LaunchDetector::kPeriodMs);
    d.setRadar(h / 500, 35.0, 30.0);
    rig.runtime->pump();
  });
  d.setRadar(0.024, 35.0, 30.0);
  sonde.start(0);
  QTimer::singleShot(0, [&] { dlg.autoLaunchBox()->click(); });
  QTimer::singleShot(60000, &dlg, &QDialog::reject); // a ceiling only
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  sonde.stop();
  ASSERT_NE(dlg.detector(), nullptr);
  ASSERT_GE(dlg.detector()->risingHeights().size(), 2u);
  EXPECT_FALSE(rig.runtime->timers().active(station::StationRuntime::kLaunchDetection));

  rig.runtime->startFlight();
  const std::string crd = rig.archived(rig.state.FlightBase.get().substr(1) + ".crd");
  EXPECT_TRUE(crd.starts_with("0\t24\t0.61087\t0.52360\r\n0\t24\t0.61087\t0.52360\r\n4\t")) << crd;
  EXPECT_EQ(std::count(crd.begin(), crd.end(), '\n'), long(dlg.detector()->risingHeights().size()));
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
