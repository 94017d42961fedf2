// The parameter screen and its panels on their own, with no acquisition
// running: switching on and off, the clocks and minute rings, the tabs, and
// what the panels do with the link closed or a completion refused.
#include "acquisition_events.h"
#include "complex_wnd.h"
#include "coords_graph_wnd.h"
#include "display_fixture.h"
#include "dist_graph_wnd.h"
#include "main_frame.h"
#include "parameter_wnd.h"
#include "station/telegram_handoff.h"
#include "station_images.h"
#include "telegr_graph_wnd.h"
#include "text_tip.h"
#include "track_graph_wnd.h"
#include "transr_graph_wnd.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace station;

namespace {

// The kinds the runtime offers for a processor type, as its news carry them.
QStringList offered(uint32_t type) {
  // Converts each std::string kind into the QString form that enableKinds takes, keeping their
  // order.
  QStringList list;
  for (const std::string &k : offeredTelegramKinds(type)) {
    list << QString::fromStdString(k);
  }
  return list;
}

// The window is built lazily at 1079×900 and shown, so that isVisible and geometry checks are
// meaningful. Tests that change handOff or the configuration reset wnd_ first, so the next wnd()
// builds a window that sees the change.
class ParameterWndTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(images.load()); }
  // Made on first use, so a test can set the configuration first.
  CParameterWnd &wnd() {
    if (!wnd_) {
      wnd_ = std::make_unique<CParameterWnd>(images, objects.context(), nullptr, handOff);
      wnd_->resize(1079, 900);
      wnd_->show();
    }
    return *wnd_;
  }
  QString field(const char *name) { return wnd().findChild<QLineEdit *>(name)->text(); }

  StationObjects objects;
  StationImages images;
  TelegramRequest handOff;
  std::unique_ptr<CParameterWnd> wnd_;
};

// The clocks, the flight time and the ascent rate come from the runtime's
// ticks (their sums are the runtime's tests'); the window only shows them.
TEST_F(ParameterWndTest, SwitchOnShowsTheRuntimesClocksAndSwitchOffFreezesThemAtZero) {
  // Before switching on, the value fields are disabled and hold their initial texts with doubt
  // marks.
  EXPECT_FALSE(wnd().findChild<QLineEdit *>("range")->isEnabled());
  EXPECT_EQ(field("range"), "0.00 ?");
  EXPECT_EQ(field("humidity"), "78 ?");

  // showSecond leaves the date at zeros while values are off.
  wnd().showSecond(objects.now, 0);
  EXPECT_EQ(field("date"), "00/00/00") << "nothing shown while switched off";
  wnd().enableValues(true);
  EXPECT_TRUE(wnd().findChild<QLineEdit *>("range")->isEnabled());
  wnd().showSecond(objects.now, 0);
  EXPECT_EQ(field("date"), "14/11/23");
  EXPECT_EQ(field("time"), "22:13:20");
  EXPECT_EQ(field("flight"), "00:00:00");

  // A flight that started 25 h 1 min 1 s ago: the hours roll over at 24.
  wnd().showSecond(objects.now, 25 * 3600 + 61);
  EXPECT_EQ(field("flight"), "01:01:01");
  wnd().showSecond(objects.now, 0);
  EXPECT_EQ(field("flight"), "00:00:00");

  // The ascent rate is shown to one decimal: 83.41 gives "83.4" and 5.0106 gives "5.0".
  wnd().showAscentRate(83.41);
  EXPECT_EQ(field("ascent"), "83.4");
  wnd().showAscentRate(5.0106);
  EXPECT_EQ(field("ascent"), "5.0");

  // Switching off disables the fields and resets date and time to zeros, not to the last values
  // shown.
  wnd().enableValues(false);
  EXPECT_FALSE(wnd().findChild<QLineEdit *>("range")->isEnabled());
  EXPECT_EQ(field("date"), "00/00/00");
  EXPECT_EQ(field("time"), "00:00:00");
}

// POSIX "UTC-5" is five hours ahead of UTC. So 22:13:20 Greenwich becomes local 03:13:20 on the
// next day, and ClockMode 2 with a difference of 2 shows 01:13:20 with the date already rolled
// over.
TEST_F(ParameterWndTest, MoscowClockIsLocalTimeMovedBack) {
  ::setenv("TZ", "UTC-5", 1);
  ::tzset();
  objects.config->ClockMode = 2;
  objects.config->LocalToMoscowDiff = 2;
  wnd().enableValues(true);
  wnd().showSecond(objects.now, 0);
  EXPECT_EQ(field("time"), "01:13:20"); // local 03:13:20 less two hours
  EXPECT_EQ(field("date"), "15/11/23");
  // The label list is taken only once. The later checks find the same QLabel objects with new
  // text, which shows the label is retitled in place.
  const auto labels = wnd().findChildren<QLabel *>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == "Моск."; }));
  // The settings change the clock while the window is open: the label
  // follows the time it shows.
  objects.config->ClockMode = 0;
  wnd().showSecond(objects.now, 0);
  EXPECT_EQ(field("time"), "22:13:20");
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == "Гринв."; }));
  EXPECT_TRUE(std::none_of(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == "Моск."; }));
  // Values are switched off and TZ is restored, so later tests in the process see the original
  // zone.
  wnd().enableValues(false);
  ::unsetenv("TZ");
  ::tzset();
}

// Range is shown to two decimals, so 3.456 becomes "3.46". RangeStatus 1 adds the doubt mark to
// range and height, and 0 removes it from both.
TEST_F(ParameterWndTest, RefreshMarksDoubtfulRangeAndHeight) {
  objects.state.Fix.set(telemetry::SondeFix::at(3.456, 0.0, 0.0));
  objects.state.RangeStatus = 1;
  wnd().refresh();
  EXPECT_EQ(field("range"), "3.46 ?");
  EXPECT_TRUE(field("height").endsWith(" ?"));
  objects.state.RangeStatus = 0;
  wnd().refresh();
  EXPECT_EQ(field("range"), "3.46");
  EXPECT_FALSE(field("height").endsWith(" ?"));
}

// Before the check-up no panel is current and the picture fills the lower area. For the 1079×900
// window its corners are (25, 602) and (1053, 884).
TEST_F(ParameterWndTest, TabsShowThePictureUntilTheCheckUp) {
  EXPECT_EQ(wnd().currentPanel(), -1);
  EXPECT_TRUE(wnd().picture()->isVisible());
  EXPECT_FALSE(wnd().tabs()->isEnabled());
  EXPECT_EQ(wnd().picture()->geometry(), QRect(QPoint(25, 900 - 298), QPoint(1079 - 26, 900 - 16)));

  // Enabling the tabs selects the first panel and hides the picture.
  wnd().enableTabs(true);
  EXPECT_EQ(wnd().currentPanel(), 0);
  EXPECT_TRUE(wnd().coordsGraph()->isVisible());
  EXPECT_FALSE(wnd().picture()->isVisible());
  const char *names[] = {"CoordGraph", "DistGraph", "TrackGraph", "TransrGraph", "TelegrGraph"};
  const QWidget *panels[] = {wnd().coordsGraph(), wnd().distGraph(), wnd().trackGraph(), wnd().transrGraph(),
                             wnd().telegrGraph()};
  // Walking from the last tab down makes every setCurrentIndex a real change, because index 0 is
  // already current at the start.
  for (int i = 4; i >= 0; --i) {
    wnd().tabs()->setCurrentIndex(i);
    EXPECT_EQ(wnd().currentPanel(), i);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(panels[k]->isVisible(), k == i) << names[k];
      EXPECT_EQ(panels[k]->objectName(), names[k]);
    }
  }
  // Disabling the tabs brings back the picture and the -1 panel index, whichever tab was open.
  wnd().enableTabs(false);
  EXPECT_EQ(wnd().currentPanel(), -1);
  EXPECT_TRUE(wnd().picture()->isVisible());
  EXPECT_FALSE(wnd().coordsGraph()->isVisible());
}

// The runtime tells a write fault of the record files; the screen shows its
// text beside the clocks while it lasts.
TEST_F(ParameterWndTest, ShowsTheRecordFilesWriteFaultWhileItLasts) {
  // The fault is passed through the RuntimeObserver interface. The label changes only after
  // processEvents, so delivery to the window is queued.
  AcquisitionEvents events;
  wnd().connectAcquisition(events);
  QLabel *fault = wnd().writeFaultLabel();
  EXPECT_FALSE(fault->isVisible());
  static_cast<RuntimeObserver &>(events).writeFaultChanged("Нет места на диске: /arch/20260115-0000.crd");
  EXPECT_FALSE(fault->isVisible()) << "queued";
  QCoreApplication::processEvents();
  EXPECT_TRUE(fault->isVisible());
  EXPECT_EQ(fault->text(), QString::fromUtf8("Нет места на диске: /arch/20260115-0000.crd"));
  // The fault text must not overlap the flight-time field beside it.
  EXPECT_TRUE(fault->geometry().intersected(wnd().findChild<QLineEdit *>("flight")->geometry()).isEmpty());
  // Empty text ends the fault and hides the label.
  static_cast<RuntimeObserver &>(events).writeFaultChanged("");
  QCoreApplication::processEvents();
  EXPECT_FALSE(fault->isVisible());
}

TEST_F(ParameterWndTest, TelegramButtonsByProcessorTypeHandOffTheirKind) {
  // The recorder stands in for the hand-off and collects each kind a button passes.
  std::vector<std::string> kinds;
  handOff = [&](const std::string &kind) { kinds.push_back(kind); };
  struct Case {
    uint32_t type;
    std::vector<int> enabled;
  };
  // Per processor type, the buttons that offered kinds enable: type 0 enables none, type 1 enables
  // 101–106, and type 2 enables only 100. Disabling then turns all seven off.
  for (const Case &c : {Case{0, {}}, Case{1, {101, 102, 103, 104, 105, 106}}, Case{2, {100}}}) {
    // Rebuilt so the new window reads the AeroProcessorType set below.
    wnd_.reset();
    objects.config->AeroProcessorType = c.type;
    CTelegrGraphWnd *panel = wnd().telegrGraph();
    panel->enableKinds(offered(c.type), true);
    for (int id = 100; id <= 106; ++id) {
      const bool on = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
      EXPECT_EQ(panel->button(id)->isEnabled(), on) << "type " << c.type << " button " << id;
    }
    panel->enableKinds(offered(c.type), false);
    for (int id = 100; id <= 106; ++id) {
      EXPECT_FALSE(panel->button(id)->isEnabled());
    }
  }
  // The type is still 2 from the last case, so only button 100 can hand off. It supplies the
  // first, empty entry of `kinds`.
  wnd().telegrGraph()->enableKinds(offered(objects.config->AeroProcessorType), true);
  wnd().telegrGraph()->button(100)->click();
  wnd_.reset();
  // With type 1, buttons 101–106 hand off their six kinds in button order.
  objects.config->AeroProcessorType = 1;
  wnd().telegrGraph()->enableKinds(offered(objects.config->AeroProcessorType), true);
  for (int id = 101; id <= 106; ++id) {
    wnd().telegrGraph()->button(id)->click();
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"", "KN4TelegrammAB", "KN4TelegrammCD", "KN4Telegramm",
                                             "LayerTelegramm", "PreGroundLayer", "TAE3Telegramm"}));
  EXPECT_STREQ(CTelegrGraphWnd::kind(102), "KN4TelegrammCD");
  EXPECT_STREQ(CTelegrGraphWnd::kind(100), "");
  // An id outside 100–106 has no kind and returns nullptr.
  EXPECT_EQ(CTelegrGraphWnd::kind(99), nullptr);

  // Without a hand-off the button is only logged.
  handOff = {};
  // Rebuilt so the window takes the empty handOff. The click then only writes the quoted kind to
  // the log.
  wnd_.reset();
  wnd().telegrGraph()->enableKinds(offered(objects.config->AeroProcessorType), true);
  wnd().telegrGraph()->button(103)->click();
  EXPECT_NE(objects.logText().find("Telegram requested: \"KN4Telegramm\""), std::string::npos);
}

// The tip text and the three window labels are all derived from the one range record that
// refreshRange reads.
TEST_F(ParameterWndTest, RangePanelShowsTheExtendedWindowAndTogglesItsStep) {
  telemetry::RangeRecordBytes r{};
  r[0] = 0x80;
  r[1] = 10;
  r[4] = 20; // fine count
  objects.state.RangeRecord.set(r);
  CDistGraphWnd *panel = wnd().distGraph();
  panel->refreshRange();
  EXPECT_EQ(panel->tip()->text(), "D=130.8\nN=10(+208)");
  EXPECT_EQ(panel->windowLabel(0), "130.5");
  EXPECT_EQ(panel->windowLabel(1), "131.2");
  EXPECT_EQ(panel->windowLabel(2), "132.0");

  // Button 104 toggles the range step. The "6.0" text goes with RangeStep 10 and "0.6" with
  // RangeStep 1, and a second click restores both.
  EXPECT_EQ(panel->button(104)->text(), "6.0");
  panel->button(104)->click();
  EXPECT_EQ(panel->button(104)->text(), "0.6");
  EXPECT_EQ(objects.state.RangeStep, 1);
  panel->button(104)->click();
  EXPECT_EQ(panel->button(104)->text(), "6.0");
  EXPECT_EQ(objects.state.RangeStep, 10);
}

TEST_F(ParameterWndTest, TrackingStepCyclesAndDriveModesLogEvenWithTheLinkClosed) {
  CTrackGraphWnd *panel = wnd().trackGraph();
  // Nine clicks walk the step from 30 through roughly halved values down to 0.1, and the next
  // click wraps back to 30.
  QStringList shown{panel->button(kNudgeStepButton)->text()};
  for (int i = 0; i < 9; ++i) {
    panel->button(kNudgeStepButton)->click();
    shown << panel->button(kNudgeStepButton)->text();
  }
  EXPECT_EQ(shown.join(' '), "30 15 7.5 3.7 1.9 0.9 0.5 0.2 0.1 30");
  EXPECT_EQ(objects.state.NudgeStep, 1666);

  // The checked drive mode's button is disabled so it cannot be clicked again. Clicking another
  // mode checks and disables that one and re-enables Manual.
  EXPECT_FALSE(panel->button(kDriveManual)->isEnabled());
  EXPECT_TRUE(panel->button(kDriveManual)->isChecked());
  panel->button(kDriveDistant)->click();
  EXPECT_EQ(objects.state.AutoDrive, 1);
  EXPECT_FALSE(panel->button(kDriveDistant)->isEnabled());
  EXPECT_TRUE(panel->button(kDriveDistant)->isChecked());
  EXPECT_TRUE(panel->button(kDriveManual)->isEnabled());
  EXPECT_FALSE(panel->button(kDriveManual)->isChecked());
  panel->button(kDriveLocal)->click();
  EXPECT_EQ(objects.state.AutoDrive, 0);
  EXPECT_TRUE(panel->button(kDriveLocal)->isChecked());

  // The station switches to tracking on its own: the next refresh shows it.
  objects.state.AutoDrive = 1;
  panel->refreshLive();
  EXPECT_TRUE(panel->button(kDriveDistant)->isChecked());
  EXPECT_FALSE(panel->button(kDriveLocal)->isChecked());
  EXPECT_FALSE(panel->button(kDriveManual)->isChecked());
  EXPECT_TRUE(panel->button(kDriveManual)->isEnabled());
  // Both clicked changes are logged even though no link was opened.
  const std::string log = objects.logText();
  EXPECT_NE(log.find("Drive mode changed: Distant"), std::string::npos);
  EXPECT_NE(log.find("Drive mode changed: Local"), std::string::npos);
}

// Building the panel with this receiver type sets SenderFollow and ChannelSearch. The receiver
// slider stays disabled while the channel search runs.
TEST_F(ParameterWndTest, TransceiverRestoresTheCommittedChannelWhenTuningFails) {
  objects.config->ReceiverType = 2;
  objects.config->DeviationSenderFreq = 30;
  CTransrGraphWnd *panel = wnd().transrGraph();
  EXPECT_EQ(objects.state.SenderFollow, 1);
  EXPECT_EQ(objects.state.ChannelSearch, 1);
  EXPECT_FALSE(panel->receiverSlider()->isEnabled());

  // Manual stops the search and frees the slider. The Manual button then stays checked and
  // disabled.
  panel->button(kReceiverManual)->click();
  EXPECT_EQ(objects.state.ChannelSearch, 0);
  EXPECT_TRUE(panel->receiverSlider()->isEnabled());
  EXPECT_TRUE(panel->button(kReceiverManual)->isChecked());
  EXPECT_FALSE(panel->button(kReceiverManual)->isEnabled());

  // The link is closed: queueing fails and the committed channel comes back.
  panel->releaseReceiverSlider(1966);
  EXPECT_EQ(panel->receiverSlider()->value(), 1960);
  EXPECT_EQ(panel->receiverLabel()->text(), "Fc=1.680");
  EXPECT_TRUE(panel->receiverSlider()->isEnabled());
  EXPECT_EQ(panel->transmitterSlider()->value(), 1680);

  // A refused completion does the same; a confirmed one commits.
  using telemetry::LinkMessage;
  // After this release the refused completion restores 1960 and leaves the committed channel
  // unchanged.
  panel->releaseReceiverSlider(1962);
  panel->linkCompleted(LinkMessage::completion(kReceiverSlider, telemetry::kLinkIoError));
  EXPECT_EQ(panel->receiverSlider()->value(), 1960);
  EXPECT_EQ(panel->committedChannel(), 1960);
  EXPECT_TRUE(panel->receiverSlider()->isEnabled());

  // The transmitter display is limited to 1.69 and its follow-up to 1690 MHz.
  panel->showTransmitterFrequency(1680);
  EXPECT_EQ(panel->transmitterSlider()->value(), 1690);
  EXPECT_EQ(panel->transmitterLabel()->text(), "Fc=1.690");

  // A failed near-zone command leaves the far zone current.
  objects.state.NearZone = 1;
  panel->linkCompleted(LinkMessage::completion(kNearZone, telemetry::kLinkIoError));
  EXPECT_EQ(objects.state.NearZone, 0);
  EXPECT_TRUE(panel->button(kFarZone)->isChecked());
  EXPECT_FALSE(panel->button(kFarZone)->isEnabled());
  EXPECT_TRUE(panel->button(kNearZone)->isEnabled());

  // The automatic zone switch box follows the state the flight start sets.
  objects.state.AutoZoneSwitch = 1;
  // syncZone copies AutoZoneSwitch into the box, and a click on the box clears the state again.
  panel->syncZone();
  EXPECT_TRUE(panel->autoZoneBox()->isChecked());
  panel->autoZoneBox()->click();
  EXPECT_EQ(objects.state.AutoZoneSwitch, 0);
}

// With this receiver type the group shows a fixed gain "K=130", its slider and both mode buttons
// are disabled, and SenderFollow stays 0.
TEST_F(ParameterWndTest, GainGroupStaysFixedForOtherReceivers) {
  objects.config->ReceiverType = 1;
  CTransrGraphWnd *panel = wnd().transrGraph();
  EXPECT_EQ(panel->transmitterLabel()->text(), "K=130");
  EXPECT_FALSE(panel->transmitterSlider()->isEnabled());
  EXPECT_FALSE(panel->button(kTransmitterAuto)->isEnabled());
  EXPECT_FALSE(panel->button(kTransmitterManual)->isEnabled());
  EXPECT_EQ(objects.state.SenderFollow, 0);
}

} // namespace

namespace {

// In the station window the screen follows the control panel.
TEST(ParameterWndInFrame, FollowsTheComplexAndTheCheckUp) {
  // `options.simulator = false` builds the rig without a simulator. The screen follows only the
  // signals the complex panel emits here.
  testApp();
  PanelOptions options;
  options.simulator = false;
  PanelRig rig(options);
  StationImages images;
  ASSERT_TRUE(images.load());
  CMainFrame frame(images, 900, *rig.services, &rig.events);
  ASSERT_NE(frame.complexWnd(), nullptr);
  CParameterWnd *screen = frame.parameterWnd();
  EXPECT_FALSE(screen->valuesEnabled());
  // Power on enables the values, and the tabs signal then selects panel 0.
  emit frame.complexWnd()->complexPowerChanged(true);
  EXPECT_TRUE(screen->valuesEnabled());
  emit frame.complexWnd()->parameterTabsChanged(true);
  EXPECT_EQ(screen->currentPanel(), 0);
  // Tabs go off before power, and both leave the screen with no panel and the time reset to zeros.
  emit frame.complexWnd()->parameterTabsChanged(false);
  emit frame.complexWnd()->complexPowerChanged(false);
  EXPECT_EQ(screen->currentPanel(), -1);
  EXPECT_FALSE(screen->valuesEnabled());
  EXPECT_EQ(screen->findChild<QLineEdit *>("time")->text(), "00:00:00");
}

} // namespace
