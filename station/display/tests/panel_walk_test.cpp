// The control panel walked through its modes against the radar complex model, the
// wizards filled through the wizard script, questions answered by script.
#include "mode_dlg.h"
#include "panel_rig.h"
#include "station/protocol_entries.h"
#include "station/strformat.h"
#include "telemetry/measurement_state.h"
#include "wizard_step_dlg.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <bit>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace station;
using platform::PromptAnswer;

// Buttons: E enabled, D disabled, P shown pressed (disabled). Locks: "."
// disabled and clear, "o" enabled and clear, "x" enabled and checked, "#"
// disabled and checked. Read from the widgets.
std::string describe(const PanelRig &r) {
  std::string s;
  auto b = [&](int id) {
    const QPushButton *x = r.button(id);
    return std::string(x->isChecked() ? (x->isEnabled() ? "EP" : "P") : (x->isEnabled() ? "E" : "D"));
  };
  for (int i = 1; i <= 5; ++i) {
    const QCheckBox *l = r.lock(10 + i);
    s += std::to_string(i) + b(i) +
         (l->isEnabled() ? (l->isChecked() ? "x" : "o") : (l->isChecked() ? "#" : "."));
    s += " ";
  }
  return s + "102" + b(kButtonWarmUp);
}

struct FakeRecorder : FlightRecording {
  std::vector<std::string> calls;
  bool startFlight() override {
    calls.push_back("start");
    return true;
  }
  void endFlight() override { calls.push_back("end"); }
  void abandonFlight() override { calls.push_back("abandon"); }
  void recordTick() override {}
};

WizardAction act(const char *caption, int press, std::vector<std::pair<int, std::string>> fields = {}) {
  return {caption, std::move(fields), press};
}

constexpr int kNext = 12324, kFinish = 1, kCancel = 2;

void scriptPowerOn(WizardScript &s) {
  s.add(act("Включение комплекса - Шаг 1/2", kNext));
  s.add(act("Включение комплекса - Шаг 2/2", kFinish));
}

void scriptCheckUp(WizardScript &s, bool extraPanel = false) {
  s.add(act("Контроль функционирования - Шаг 1/2", kNext));
  s.add(act("Контроль функционирования - Шаг 2/2", kFinish, {{1006, extraPanel ? "1" : "0"}}));
}

std::string dword(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(v));
  return buf;
}

// Spies on the check-up's first step while it runs: its result lines at the
// moment "Далее >" is enabled. The step is caught as it is shown, since with
// the modules answering at once it may not stay open long.
struct CheckUpSpy : QObject {
  std::map<int, QString> lines;
  QPointer<CWizardStepDlg> watched;
  CheckUpSpy() { qApp->installEventFilter(this); }
  ~CheckUpSpy() override { qApp->removeEventFilter(this); }
  void take() {
    for (int id = 1010; id <= 1015; ++id) {
      lines[id] = static_cast<TabbedText *>(watched->control(id))->text();
    }
  }
  bool eventFilter(QObject *object, QEvent *event) override {
    if (event->type() == QEvent::Show) {
      auto *dlg = qobject_cast<CWizardStepDlg *>(object);
      if (dlg && dlg != watched && dlg->windowTitle() == "Контроль функционирования - Шаг 1/2") {
        watched = dlg;
        if (dlg->control(kNext)->isEnabled()) {
          take();
        }
      }
    } else if (event->type() == QEvent::EnabledChange && watched && object == watched->control(kNext) &&
               static_cast<QWidget *>(object)->isEnabled()) {
      take();
    }
    return false;
  }
};

TEST(PanelWalk, OffOnCheckUpPreparationFlightOff) {
  PanelOptions options;
  options.extraValues = {"\"Point1Azimuth\"=dword:" + dword(9.0f),
                         "\"Point1Elevation\"=dword:" + dword(4.5f)};
  PanelRig rig(options);
  ASSERT_TRUE(rig.simReady());
  FakeRecorder recorder;
  rig.panel->setFlightRecording(&recorder);
  rig.script.screenshotPrefix = artifactPath("wizard-");
  std::vector<std::string> screen;
  QObject::connect(rig.panel.get(), &CComplexWnd::complexPowerChanged,
                   [&](bool on) { screen.push_back(on ? "values on" : "values off"); });
  QObject::connect(rig.panel.get(), &CComplexWnd::parameterTabsChanged,
                   [&](bool on) { screen.push_back(on ? "tabs on" : "tabs off"); });
  const std::string header = rig.protocolText();

  // Off.
  EXPECT_EQ(describe(rig), "1E. 2D. 3D. 4D. 5Dx 102D");
  EXPECT_EQ(rig.button(1)->text(), "Вкл.компл.");
  EXPECT_EQ(rig.text(0), "Выкл/Неизвест.");
  EXPECT_TRUE(rig.lampShows(kLampComplex, Lamp::Red));
  EXPECT_EQ(rig.text(2), "МПП\t- Неизв.");
  EXPECT_EQ(rig.text(7), "МАПЧ\t- Неизв.");
  EXPECT_FALSE(rig.button(kLampFirstRow)->isEnabled());
  rig.screenshot("panel-1-off.png");

  // On.
  scriptPowerOn(rig.script);
  rig.click(kButtonPower);
  EXPECT_EQ(describe(rig), "1Dx 2E. 3D. 4D. 5Dx 102D");
  EXPECT_EQ(rig.button(1)->text(), "Выкл.компл.");
  EXPECT_EQ(rig.text(1), "Связь\t- OK");
  EXPECT_TRUE(rig.lampShows(kLampFirstRow, Lamp::Green));
  EXPECT_TRUE(rig.button(kLampFirstRow + 6)->isEnabled());
  // The modules are unknown until the loop reports: 90 of fault weight.
  EXPECT_EQ(rig.text(0), "Вкл./Частично");
  EXPECT_TRUE(rig.lampShows(kLampComplex, Lamp::Yellow));
  rig.screenshot("panel-2-on.png");

  // Check-up: the test runs over the link, the loop starts and the lamps
  // follow the statistics.
  CheckUpSpy spy;
  scriptCheckUp(rig.script, true);
  rig.click(kButtonCheckUp);
  EXPECT_TRUE(rig.loop->running());
  EXPECT_EQ(describe(rig), "1Dx 2Px 3E. 4D. 5Dx 102E");
  EXPECT_EQ(spy.lines[1010], "1. МПП\t\t - OK");
  EXPECT_EQ(spy.lines[1013], "4. МТЛМ\t - OK");
  EXPECT_EQ(spy.lines[1015], "6. МАПЧ\t - OK");
  // The extra control panel was asked for and is shown, modeless.
  station::CModeDlg *extra = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (auto *d = qobject_cast<station::CModeDlg *>(w); d && d->isVisible()) {
      extra = d;
    }
  }
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->windowTitle(), "Дополнительная панель управления");
  ASSERT_TRUE(waitUntil([&] { return rig.text(0) == "Вкл./Норма"; })) << rig.text(0).toStdString();
  for (int row = 2; row <= 7; ++row) {
    EXPECT_TRUE(rig.text(row).endsWith("\t- OK")) << row;
    EXPECT_TRUE(rig.lampShows(kLampComplex + row, Lamp::Green)) << row;
  }
  EXPECT_TRUE(rig.lampShows(kLampComplex, Lamp::Green));
  rig.screenshot("panel-3-checkup.png");

  // Preparation, with a refused number and a refused cloud code on the way.
  WizardScript &s = rig.script;
  s.add(act("Подготовка полета - Шаг 1/6", 12325));
  s.add(act("Подготовка полета - Шаг 1/6", kNext));
  s.add(act("Подготовка полета - Шаг 2/6", kNext, {{1013, "1"}, {1011, "A1234"}}));
  s.add(act("Подготовка полета - Шаг 3/6", kNext, {{1019, "31,5"}, {1015, "0"}}));
  s.add(act("Подготовка полета - Шаг 3/6", kNext,
            {{1019, "31.5"}, {1018, "30.25"}, {1016, "0.00123"}, {1015, "3950"}, {1014, "101.5"}}));
  s.add(act("Подготовка полета - Шаг 4/6", kNext,
            {{1019, "-2.5"}, {1018, "0.0345"}, {1017, "-1.2e-05"}, {1020, "3e-09"}}));
  s.add(act("Подготовка полета - Шаг 5/6", kNext,
            {{1023, "18.4"}, {1022, "71"}, {1024, "1002.3"}, {1029, "250"}, {1028, "4"}, {1027, "8/5///"}}));
  s.add(act("Подготовка полета - Шаг 5/6", kNext, {{1027, "8/5//"}}));
  s.add(act("Подготовка полета - Шаг 6/6", kFinish));
  const std::size_t asked = rig.prompt.asked.size();
  rig.click(kButtonPrepare);
  EXPECT_EQ(s.remaining(), 0u);
  EXPECT_TRUE(s.mismatches.empty()) << s.mismatches.front();
  EXPECT_EQ(describe(rig), "1Dx 2Dx 3Px 4E. 5Dx 102E");
  EXPECT_EQ(rig.button(kButtonFlight)->text(), "Полет");
  ASSERT_EQ(rig.prompt.asked.size(), asked + 2);
  EXPECT_EQ(rig.prompt.asked[asked].text, "B, [K]: введите число больше 0.") << "a decimal comma is taken";
  EXPECT_EQ(rig.prompt.asked[asked].caption, kStationTitle);
  EXPECT_EQ(rig.prompt.asked[asked + 1].text, "Введите не более 5 символов.");
  rig.screenshot("panel-4-preparation.png");

  // The eighteen values are in the hive file, in the order written.
  const std::string hive = readBytes(rig.hive / "HKEY_LOCAL_MACHINE.reg");
  const std::vector<std::string> written = {
      "\"RecentStationMode\"=dword:00000000",
      "\"RecentSondeType\"=dword:00000001",
      "\"RecentSondeNumber\"=\"A1234\"",
      "\"RecentParmA\"=dword:" + dword(0.00123f),
      "\"RecentParmB\"=dword:" + dword(3950.0f),
      "\"RecentParmC\"=dword:" + dword(101.5f),
      "\"RecentParmR01\"=dword:" + dword(31.5f),
      "\"RecentParmR02\"=dword:" + dword(30.25f),
      "\"RecentParmK\"=dword:" + dword(-2.5f),
      "\"RecentParmN\"=dword:" + dword(0.0345f),
      "\"RecentParmM\"=dword:" + dword(-1.2e-05f),
      "\"RecentParmM1\"=dword:" + dword(3e-09f),
      "\"RecentGroundTemp\"=dword:" + dword(18.4f),
      "\"RecentGroundHumy\"=dword:" + dword(71.0f),
      "\"RecentGroundPres\"=dword:" + dword(1002.3f),
      "\"RecentGroundWD\"=dword:" + dword(250.0f),
      "\"RecentGroundWS\"=dword:" + dword(4.0f),
      "\"RecentGroundNebu\"=\"8/5//\"",
  };
  std::size_t at = 0;
  for (const std::string &line : written) {
    const std::size_t found = hive.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << hive;
    at = found + line.size();
  }

  // "Навести" and the preparation's work modes reached the modules.
  ASSERT_TRUE(waitUntil([&] {
    const std::string trace = rig.radar->trace();
    return trace.find("MSP   <- 41 04 01 F4 00 FA") != std::string::npos &&
           trace.find("MTLM  <- 01 00") != std::string::npos;
  })) <<
      [&] {
        std::string out;
        std::istringstream in(rig.radar->trace());
        for (std::string l; std::getline(in, l);) {
          if (l.find("41 04") != std::string::npos || l.find("MTLM  <- 01") != std::string::npos) {
            out += l + "\n";
          }
        }
        return out;
      }();
  const std::string trace = rig.radar->trace();
  for (const char *request : {"MSP   <- 41 00 00 28 00 64", "MSP   <- 41 00 00 2E 03 E8", "MAPCH <- 22 B1",
                              "MPP   <- 52 04", "MID   <- 13 00 00", "MSP   <- 22 B1"}) {
    EXPECT_NE(trace.find(request), std::string::npos) << request;
  }

  // The warm-up swings the antenna through the link.
  rig.prompt.answers = {PromptAnswer::Yes};
  rig.click(kButtonWarmUp);
  EXPECT_TRUE(rig.button(kButtonWarmUp)->isChecked());
  // Its first step is 50 codes either way on each axis.
  EXPECT_TRUE(waitUntil([&] {
    const std::string t = rig.radar->trace();
    return t.find("MSP   <- 41 04 00 32") != std::string::npos ||
           t.find("MSP   <- 41 04 FF CE") != std::string::npos;
  }));
  rig.click(kButtonWarmUp);
  EXPECT_FALSE(rig.button(kButtonWarmUp)->isChecked());

  // Flight: the button hands over to the recorder; lock 14 offers the end.
  rig.click(kButtonFlight);
  EXPECT_EQ(describe(rig), "1Dx 2Dx 3Dx 4Px 5Dx 102E");
  rig.screenshot("panel-5-flight.png");
  rig.clickLock(kLockFlight);
  EXPECT_EQ(rig.button(kButtonFlight)->text(), "Конец полета");
  EXPECT_EQ(describe(rig), "1Dx 2Dx 3Dx 4Eo 5Dx 102E");
  rig.click(kButtonFlight);
  EXPECT_EQ(describe(rig), "1Dx 2Dx 3Dx 4P. 5Dx 102E");
  rig.screenshot("panel-6-flight-ended.png");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"abandon", "abandon", "abandon", "start", "end"}));

  // Off through lock 11.
  rig.clickLock(kLockPower);
  rig.click(kButtonPower);
  EXPECT_FALSE(rig.loop->running());
  EXPECT_FALSE(rig.link.isOpen());
  EXPECT_EQ(describe(rig), "1E. 2D. 3D. 4D. 5Dx 102D");
  EXPECT_EQ(rig.text(0), "Выкл./Неизвест.");
  EXPECT_TRUE(rig.lampShows(kLampComplex, Lamp::Red));
  EXPECT_EQ(rig.text(4), "МСП\t- Неизв.");
  EXPECT_TRUE(rig.lampShows(kLampFirstRow + 3, Lamp::Grey));
  EXPECT_EQ(rig.prompt.asked.back().text, "Комплекс выключен");
  rig.screenshot("panel-7-off-again.png");

  EXPECT_EQ(screen, (std::vector<std::string>{"values on", "tabs off", "tabs on", "values off", "tabs off"}));
  EXPECT_EQ(rig.modeLines(), (std::vector<std::string>{"Complex on: done", "Complex check-up: done",
                                                       "Flight preparation: done", "Complex off: done"}));
  const telemetry::GroundDeviation dev = rig.state.OnGroundError.get();
  const bool serviceable = std::fabs(dev.Temperature) < 2 && std::fabs(dev.Humidity) < 15;
  const std::string expected =
      header + "\n* Комплекс включен: 07/01/2025 09:05\n" + "\n* КФС прошел: 07/01/2025 09:05\n" +
      "\n* Предполетная проверка радиозонда прошла: 07/01/2025 09:05\n" +
      "\tНаземные данные\nT0 = 18.4\tP0 = 1002.3\tV = 4\n" + "U0 = 71.0\t\t\tAV = 250\n" +
      "\tРадиозонд: И-2012\tN A1234\n" + "R01 = 31.500\tR02 = 30.250\n" +
      "A = 0.00123\tB = 3950.0\tC = 101.50\n" +
      "A0 = -2.50e+00\tA1 = 3.45e-02\tA2 = -1.20e-05\tA3 = 3.00e-09\n" + "\tРезультаты проверки\n" +
      strprintf("T0 = 18.4\tT = %.1f\tdT = %.1f\n", 18.4f - dev.Temperature, dev.Temperature) +
      strprintf("U0 = 71.0\tU = %.1f\tdU = %.1f\n", 71.0 - dev.Humidity, dev.Humidity) +
      (serviceable ? "Зонд исправен\n" : "Зонд НЕИСПРАВЕН. Зондирование невозможно\n") +
      "* Комплекс выключен: 07/01/2025 09:05\n";
  EXPECT_EQ(rig.protocolText(), expected);
}

} // namespace
