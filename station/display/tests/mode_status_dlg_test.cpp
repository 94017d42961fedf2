// The extra control panel against the radar complex model behind its link,
// and the status window.
#include "dialog_test_support.h"
#include "mode_dlg.h"
#include "status_dlg.h"
#include "telemetry/serial_link.h"
#include "testing/in_process_radar.h"
#include "testing/tempdir.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPointer>
#include <atomic>
#include <thread>

using namespace station;

namespace {

// The acquisition thread's part: runs the link's command queue.
class QueueRunner {
public:
  explicit QueueRunner(telemetry::SerialLink &link)
      : thread_([this, &link] {
          while (!stop_) {
            link.processQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~QueueRunner() {
    stop_ = true;
    thread_.join();
  }

private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

bool waitFor(const std::function<bool()> &pred, int ceilingMs = 20000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ceilingMs) {
      return false;
    }
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<int> marks(const CModeDlg &dlg) {
  std::vector<int> out;
  for (int id : {1007, 1008, 1009, 1029, 1030}) {
    if (dlg.isMarked(id)) {
      out.push_back(id);
    }
  }
  return out;
}

TEST(ModeDialog, CommandsReachTheModulesAndMarksFollowConfirmations) {
  dialogApp();
  telemetry::SerialLink link;
  const auto radar = radarBehind(link);
  ASSERT_TRUE(radar);
  QueueRunner runner(link);
  CModeDlg dlg(link);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Дополнительная панель управления");
  EXPECT_EQ(marks(dlg), (std::vector<int>{1007, 1009}));

  struct Step {
    int id;
    const char *request; // in the simulator's trace
    std::vector<int> marks;
  };
  const Step steps[] = {
      {1008, "MSP   <- 22 B1", {1008, 1009}},
      {1030, "MID   <- 13 00 00", {1008, 1030}},
      {1007, "MSP   <- 21 C1", {1007, 1030}},
      {1009, "MID   <- 11 00 00", {1007, 1009}},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.id);
    // A click does not mark by itself; the module's confirmation does.
    dlg.control(s.id)->click();
    EXPECT_FALSE(dlg.isMarked(s.id));
    ASSERT_TRUE(waitFor([&] { return dlg.isMarked(s.id); }));
    EXPECT_EQ(marks(dlg), s.marks);
    EXPECT_NE(radar->trace().find(s.request), std::string::npos);
  }
  // "Тест со скачком" sends nothing and changes nothing.
  const auto before = radar->trace();
  EXPECT_FALSE(dlg.press(1029));
  dlg.control(1029)->click();
  QApplication::processEvents();
  EXPECT_EQ(link.pendingCommands(), 0u);
  EXPECT_EQ(marks(dlg), (std::vector<int>{1007, 1009}));
  saveScreenshot(dlg, "mode-dialog.png");
  expectUnclipped(dlg);
}

TEST(ModeDialog, FailedOrRefusedCommandsLeaveTheMarks) {
  dialogApp();
  telemetry::SerialLink link;
  const auto radar = radarBehind(link, {"--silent", "mid"});
  ASSERT_TRUE(radar);
  std::vector<int> results;
  link.setCommandObserver([&](const telemetry::LinkCommand &c, int r) {
    if (c.kind == telemetry::kLinkRangeFinderWork) {
      results.push_back(r);
    }
  });
  {
    QueueRunner runner(link);
    CModeDlg dlg(link);
    ASSERT_TRUE(dlg.press(1030));
    ASSERT_TRUE(waitFor([&] { return link.pendingCommands() == 0 && !results.empty(); }));
    QApplication::processEvents();
    EXPECT_NE(results[0], telemetry::kLinkOk);
    EXPECT_EQ(marks(dlg), (std::vector<int>{1007, 1009}));
  }
  // With the link closed nothing is queued.
  link.close();
  CModeDlg dlg(link);
  EXPECT_FALSE(dlg.press(1008));
  EXPECT_EQ(marks(dlg), (std::vector<int>{1007, 1009}));
}

TEST(ModeDialog, CloseDestroysTheWindowAndLateCompletionsAreDropped) {
  dialogApp();
  telemetry::SerialLink link;
  const auto radar = radarBehind(link);
  ASSERT_TRUE(radar);
  QPointer<CModeDlg> dlg = new CModeDlg(link);
  dlg->show();
  ASSERT_TRUE(dlg->press(1008));
  dlg->findChild<QAbstractButton *>("IDCANCEL")->click();
  ASSERT_TRUE(waitFor([&] { return dlg.isNull(); }));
  // The command's window has gone: it is dropped unsent.
  link.processQueue();
  QApplication::processEvents();
  EXPECT_EQ(radar->trace().find("MSP   <- 22 B1"), std::string::npos);
}

TEST(StatusDialog, FiguresOfTheLastTenAndOfAll) {
  struct Case {
    telemetry::LinkStatistics stats;
    StatusFigures figures;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {"0", "0", "-", "0", "0", "-"}},
      {{120, 30, 7, 3}, {"7", "3", "30%", "120", "30", "20%"}},
      {{2, 1, 2, 1}, {"2", "1", "33%", "2", "1", "33%"}},
      {{0, 5, 0, 5}, {"0", "5", "100%", "0", "5", "100%"}},
  };
  for (const Case &c : cases) {
    const StatusFigures f = statusFigures(c.stats);
    EXPECT_EQ(f.recentSuccesses, c.figures.recentSuccesses);
    EXPECT_EQ(f.recentFailures, c.figures.recentFailures);
    EXPECT_EQ(f.recentPercent, c.figures.recentPercent);
    EXPECT_EQ(f.successes, c.figures.successes);
    EXPECT_EQ(f.failures, c.figures.failures);
    EXPECT_EQ(f.percent, c.figures.percent);
  }
}

TEST(StatusDialog, FilledFromTheLinkStatistics) {
  dialogApp();
  telemetry::SerialLink link;
  const auto radar = radarBehind(link, {"--silent", "msp"});
  ASSERT_TRUE(radar);
  std::array<uint8_t, 12> reply{};
  telemetry::AngleCodes codes;
  EXPECT_NE(link.pollTracking(reply), telemetry::kLinkOk);
  EXPECT_EQ(link.pollAngles(codes), telemetry::kLinkOk);
  EXPECT_EQ(link.pollAngles(codes), telemetry::kLinkOk);

  QPointer<CStatusDlg> dlg = new CStatusDlg;
  EXPECT_EQ(dlg->windowTitle().toStdString(), "Состояние подсистемы");
  dlg->fill(QString::fromUtf8("МСП"), QString::fromUtf8("МСП\t- Сбой"),
            link.statistics(telemetry::kModuleTracking));
  EXPECT_EQ(dlg->fieldText(1000).toStdString(), "МСП");
  EXPECT_EQ(dlg->fieldText(1001).toStdString(), "МСП\t- Сбой");
  EXPECT_EQ(dlg->fieldText(1006), "0");
  EXPECT_EQ(dlg->fieldText(1007), "1");
  EXPECT_EQ(dlg->fieldText(1008), "100%");
  EXPECT_EQ(dlg->fieldText(1004), "100%");
  // The whole station, refilled in place.
  dlg->fill(QString::fromUtf8("Станция"), QString::fromUtf8("Вкл./Частично"), link.statistics(-1),
            QString::fromUtf8("Нет ответа"));
  EXPECT_EQ(dlg->fieldText(1006), "2");
  EXPECT_EQ(dlg->fieldText(1007), "1");
  EXPECT_EQ(dlg->fieldText(1008), "33%");
  EXPECT_EQ(dlg->fieldText(1002), "2");
  EXPECT_EQ(dlg->fieldText(1003), "1");
  EXPECT_EQ(dlg->fieldText(1005).toStdString(), "Нет ответа");
  saveScreenshot(*dlg, "status-dialog.png");
  expectUnclipped(*dlg);
  // A module with no outcome yet.
  dlg->fill(QString::fromUtf8("МАПЧ"), QString::fromUtf8("МАПЧ\t- Неизв."),
            link.statistics(telemetry::kModuleAfc));
  EXPECT_EQ(dlg->fieldText(1006), "0");
  EXPECT_EQ(dlg->fieldText(1007), "0");
  EXPECT_EQ(dlg->fieldText(1008), "-");
  dlg->close();
  ASSERT_TRUE(waitFor([&] { return dlg.isNull(); }));
}

} // namespace
