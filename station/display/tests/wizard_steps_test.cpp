// The pre-flight wizard's steps on their own: going back, sonde kinds, the
// radar server restart, and the panel's recording timer.
#include "panel_rig.h"
#include "pre_flight_dlgs.h"
#include "runtime/station_runtime.h"
#include "station_wizards.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using namespace station;

// Control ids a scripted action presses. kBack is also the id a step registers for its back
// button, as the last pre-flight test looks it up by it.
constexpr int kBack = 12323, kNext = 12324, kCancel = 2;

// A script entry: the caption of the step it expects, the id/text pairs to put into controls, then
// the id to press.
WizardAction act(const char *caption, int press, std::vector<std::pair<int, std::string>> fields = {}) {
  return {caption, std::move(fields), press};
}

// Records the state of a step's controls as it is shown, before anyone acts on it.
struct StepSpy : QObject {
  // One map per showing of the matching step: control id to text, combo index or check state, with
  // " (disabled)" appended for disabled edits and buttons.
  std::vector<std::map<int, QString>> seen;
  std::vector<int> ids;
  QString caption;
  StepSpy(QString c, std::vector<int> i) : ids(std::move(i)), caption(std::move(c)) {
    // Filters the whole application, so it sees the Show of step dialogs created later by
    // runStepDialogs; the destructor removes the filter.
    qApp->installEventFilter(this);
  }
  ~StepSpy() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject *object, QEvent *event) override {
    auto *dlg = qobject_cast<CWizardStepDlg *>(object);
    // Only the Show of a step dialog titled with this caption is recorded. Returning false lets
    // every event through untouched.
    if (event->type() != QEvent::Show || !dlg || dlg->windowTitle() != caption) {
      return false;
    }
    std::map<int, QString> state;
    for (int id : ids) {
      QWidget *w = dlg->control(id);
      if (auto *e = qobject_cast<QLineEdit *>(w)) {
        state[id] = e->text() + (e->isEnabled() ? "" : " (disabled)");
      } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // A combo with no selection records "-1".
        state[id] = QString::number(c->currentIndex());
      } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        state[id] = QString(b->isChecked() ? "checked" : "clear") + (b->isEnabled() ? "" : " (disabled)");
      }
    }
    seen.push_back(state);
    return false;
  }
};

TEST(PreFlightSteps, BackRereadsTheSondeAndAKindTwoSondeKeepsItsValues) {
  PanelOptions options;
  options.simulator = false;
  PanelRig rig(options);
  int restarts = 0;
  // The third member is the radar server restart hook; here it only counts calls.
  WizardContext context{*rig.services, {}, [&] { ++restarts; }, rig.panel->modes().linkTarget()};
  StationConfig &c = *rig.config;
  // A recognisable R01: step 3 must show it as "31.25" and keep it after a kind-2 sonde ignores
  // the typed "99".
  c.RecentParmR01 = 31.25f;
  // Starting at 2 makes the expected 0 prove that step 2 reset the mode.
  c.RecentStationMode = 2;

  StepSpy sondeStep("Подготовка полета - Шаг 2/6", {1013, 1026, 1027, 1028});
  StepSpy tempStep("Подготовка полета - Шаг 3/6", {1019, 1014});
  WizardScript &s = rig.script;
  s.add(act("Подготовка полета - Шаг 1/6", kNext));
  // The same kind again: the radar server keeps running.
  s.add(act("Подготовка полета - Шаг 2/6", kNext, {{1013, "0"}}));
  s.add(act("Подготовка полета - Шаг 3/6", kBack));
  // A kind-2 sonde: the server restarts, the label fields are shown disabled
  // and left as they were even when they were typed over.
  s.add(act("Подготовка полета - Шаг 2/6", kNext, {{1013, "2"}}));
  // Not stored: for kind 2 step 3 only parses its fields.
  s.add(act("Подготовка полета - Шаг 3/6", kNext, {{1019, "99"}}));
  s.add(act("Подготовка полета - Шаг 4/6", kBack));
  s.add(act("Подготовка полета - Шаг 3/6", kBack));
  // No choice at all is refused.
  s.add(act("Подготовка полета - Шаг 2/6", kNext, {{1013, "-1"}}));
  s.add(act("Подготовка полета - Шаг 2/6", kCancel));
  // Cancel makes runStepDialogs report false.
  EXPECT_FALSE(runStepDialogs(context, nullptr, preFlightSteps()));
  EXPECT_EQ(s.remaining(), 0u);
  EXPECT_TRUE(s.mismatches.empty()) << s.mismatches.front();

  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(c.RecentSondeType, 2);
  EXPECT_EQ(c.RecentParmR01, 31.25f);
  EXPECT_EQ(c.RecentStationMode, 0u);
  EXPECT_EQ(rig.state.Converter.sondeType(), 2);
  // Step 2 is shown first, after Back from step 3, and after Back from step 3 again; the refusal
  // does not show it anew.
  ASSERT_EQ(sondeStep.seen.size(), 3u);
  // Each showing reads the catalogue afresh and resets the station mode.
  EXPECT_EQ(sondeStep.seen[0][1013], "0");
  // The second showing still reads "0", because Next had kept kind 0; the third reads the 2 stored
  // by then.
  EXPECT_EQ(sondeStep.seen[1][1013], "0");
  EXPECT_EQ(sondeStep.seen[2][1013], "2");
  for (auto &state : sondeStep.seen) {
    EXPECT_EQ(state[1026], "checked");
    EXPECT_EQ(state[1027], "clear (disabled)");
    EXPECT_EQ(state[1028], "clear (disabled)");
  }
  ASSERT_EQ(tempStep.seen.size(), 3u);
  EXPECT_EQ(tempStep.seen[0][1019], "31.25");
  // The two later showings come after kind 2 was chosen, so R01 is disabled but still shows the
  // stored value.
  EXPECT_EQ(tempStep.seen[1][1019], "31.25 (disabled)");
  EXPECT_EQ(tempStep.seen[2][1019], "31.25 (disabled)");
  // The last prompt is the refusal from leaveNext.
  EXPECT_EQ(rig.prompt.asked.back().text, "Выберите тип радиозонда.");
}

TEST(PreFlightSteps, EnterDoesNotFinishWithAFaultySonde) {
  PanelOptions options;
  options.simulator = false;
  PanelRig rig(options);
  WizardContext context{*rig.services, {}, {}, rig.panel->modes().linkTarget()};
  // The ground says 17 °C and 80 %; the silent sonde reads nothing like it.
  rig.config->RecentGroundTemp = 17.0f;
  rig.config->RecentGroundHumy = 80.0f;
  CPreFlight6Dlg step(context, nullptr);
  // The sonde reads nothing close to the ground values, so the check must judge it faulty.
  ASSERT_FALSE(step.check().serviceable);
  auto *finish = qobject_cast<QPushButton *>(step.control(1));
  auto *back = qobject_cast<QPushButton *>(step.control(kBack));
  ASSERT_TRUE(finish && back);
  EXPECT_TRUE(finish->isEnabled()) << "the verdict does not keep the operator from finishing";
  EXPECT_FALSE(finish->isDefault());
  EXPECT_FALSE(finish->autoDefault());
  // Back is the default button, so Enter goes back instead of finishing.
  EXPECT_TRUE(back->isDefault());
}

TEST(PanelTimers, RecordingTimerTicksFromCreationWithTheProtocolDelay) {
  PanelOptions options;
  options.simulator = false;
  // The configured value 0x32, which is 50, must become the recording timer's period in ms.
  options.extraValues = {"\"ProtocolDelay\"=dword:00000032"};
  PanelRig rig(options);
  // Only recordTick counts; no flight is started, so the ticks show the timer runs from the
  // panel's creation.
  struct Ticks : FlightRecording {
    int ticks = 0;
    bool startFlight() override { return false; }
    void endFlight() override {}
    void abandonFlight() override {}
    void recordTick() override { ++ticks; }
  } recorder;
  rig.panel->setFlightRecording(&recorder);
  EXPECT_EQ(rig.panel->runtime().timers().periodMs(StationRuntime::kRecording), 50);
  EXPECT_TRUE(waitUntil([&] { return recorder.ticks >= 3; }));
  // Detached before the recorder goes out of scope, so the panel keeps no pointer to it.
  rig.panel->setFlightRecording(nullptr);
}

} // namespace
