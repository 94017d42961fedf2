// The panel with silent modules, a line that cannot be opened, cancelled
// wizards and the combined transceiver.
#include "check_up_dlgs.h"
#include "panel_rig.h"
#include "power_on_dlgs.h"
#include "pre_flight_dlgs.h"
#include "station_wizards.h"

#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using namespace station;

constexpr int kNext = 12324, kFinish = 1, kCancel = 2;

WizardAction act(const char *caption, int press, std::vector<std::pair<int, std::string>> fields = {}) {
  return {caption, std::move(fields), press};
}

void switchOnAndCheckUp(PanelRig &rig) {
  rig.script.add(act("Включение комплекса - Шаг 1/2", kNext));
  rig.script.add(act("Включение комплекса - Шаг 2/2", kFinish));
  rig.click(kButtonPower);
  rig.script.add(act("Контроль функционирования - Шаг 1/2", kNext));
  rig.script.add(act("Контроль функционирования - Шаг 2/2", kFinish));
  rig.click(kButtonCheckUp);
  ASSERT_EQ(rig.script.remaining(), 0u);
  ASSERT_TRUE(rig.script.mismatches.empty()) << rig.script.mismatches.front();
}

struct SilentCase {
  const char *module;
  int row;
  const char *complex;
  Lamp complexLamp;
};

class SilentModule : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentModule, RowFaultyAndComplexAsTheWeightsGive) {
  const SilentCase c = GetParam();
  PanelOptions options;
  options.simOptions = {"--silent", c.module};
  PanelRig rig(options);
  ASSERT_TRUE(rig.simReady());
  switchOnAndCheckUp(rig);
  ASSERT_TRUE(waitUntil([&] { return rig.text(c.row).endsWith("\t- Сбой"); }))
      << rig.text(c.row).toStdString();
  EXPECT_TRUE(rig.lampShows(kLampComplex + c.row, Lamp::Red));
  // The other modules answer.
  ASSERT_TRUE(waitUntil([&] {
    for (int r = 2; r <= 7; ++r) {
      if (r != c.row && !rig.text(r).endsWith("\t- OK")) {
        return false;
      }
    }
    return true;
  }));
  EXPECT_EQ(rig.text(0), c.complex);
  EXPECT_TRUE(rig.lampShows(kLampComplex, c.complexLamp));
  rig.screenshot(std::string("panel-silent-") + c.module + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modules, SilentModule,
                         ::testing::Values(SilentCase{"msp", 4, "Вкл./Отказ", Lamp::Red},
                                           SilentCase{"mid", 3, "Вкл./Частично", Lamp::Yellow}),
                         [](const auto &info) { return std::string(info.param.module); });

TEST(EveryModuleSilent, ComplexFailedAndEveryRefreshBeeps) {
  PanelOptions options;
  options.simOptions = {"--silent", "mpp",  "--silent", "mid", "--silent", "msp",
                        "--silent", "mtlm", "--silent", "miu", "--silent", "mapch"};
  PanelRig rig(options);
  ASSERT_TRUE(rig.simReady());
  int refreshes = 0;
  QObject::connect(
      &rig.events, &AcquisitionEvents::modulesRefreshed, qApp, [&] { ++refreshes; }, Qt::QueuedConnection);
  switchOnAndCheckUp(rig);
  ASSERT_TRUE(waitUntil([&] {
    for (int r = 2; r <= 7; ++r) {
      if (!rig.text(r).endsWith("\t- Сбой")) {
        return false;
      }
    }
    return true;
  }));
  EXPECT_EQ(rig.text(0), "Вкл./Отказ");
  EXPECT_TRUE(rig.lampShows(kLampComplex, Lamp::Red));
  const int beeps0 = rig.prompt.beeps;
  const int refreshes0 = refreshes;
  ASSERT_TRUE(waitUntil([&] { return refreshes >= refreshes0 + 2; }));
  rig.loop->stop();
  waitUntil([] { return false; }, 200); // what the loop posted before it stopped
  EXPECT_GE(refreshes, refreshes0 + 2);
  EXPECT_EQ(rig.prompt.beeps - beeps0, refreshes - refreshes0);
}

TEST(PanelFaults, LineThatCannotBeOpened) {
  PanelOptions options;
  options.simulator = false;
  PanelRig rig(options);
  rig.script.add(act("Включение комплекса - Шаг 1/2", kNext));
  rig.script.add(act("Включение комплекса - Шаг 2/2", kFinish));
  rig.click(kButtonPower);
  EXPECT_EQ(rig.text(1), "Связь\t- Сбой");
  EXPECT_TRUE(rig.lampShows(kLampFirstRow, Lamp::Red));
  EXPECT_EQ(rig.text(0), "Вкл./Отказ");
  // The check-up test cannot end: every line failed at once, only "Отмена"
  // leads out.
  rig.script.add(act("Контроль функционирования - Шаг 1/2", kCancel));
  rig.click(kButtonCheckUp);
  EXPECT_TRUE(rig.button(kButtonCheckUp)->isEnabled());
  EXPECT_FALSE(rig.loop->running());
}

// The panel's look: button texts and states, locks, the complex and row
// texts (without the module rows when the loop may have refreshed them).
std::string look(const PanelRig &r, bool modules = true) {
  std::string s;
  for (int id : {1, 2, 3, 4, 5, 101, 102}) {
    const QPushButton *b = r.button(id);
    s += b->text().toStdString() + (b->isEnabled() ? "+" : "-") + (b->isChecked() ? "p" : "") + " ";
  }
  for (int id = 11; id <= 15; ++id) {
    s += std::to_string(r.lock(id)->isEnabled()) + std::to_string(r.lock(id)->isChecked()) + " ";
  }
  for (int row = modules ? 0 : 1; row <= (modules ? 7 : 1); ++row) {
    s += r.text(row).toStdString() + "|";
  }
  return s;
}

TEST(PanelFaults, CancelledWizardsLeaveThePanelExactlyAsBefore) {
  PanelRig rig;
  ASSERT_TRUE(rig.simReady());
  const std::string protocol = rig.protocolText();
  // The check-up starts the loop, whose refreshes move the module rows
  // whether or not the wizard is finished.
  auto cancelled = [&](int button, std::vector<WizardAction> actions) {
    const bool modules = button != kButtonCheckUp;
    const std::string before = look(rig, modules);
    for (auto &a : actions) {
      rig.script.add(std::move(a));
    }
    rig.click(button);
    EXPECT_EQ(rig.script.remaining(), 0u);
    EXPECT_EQ(look(rig, modules), before) << button;
  };
  cancelled(kButtonPower,
            {act("Включение комплекса - Шаг 1/2", kNext), act("Включение комплекса - Шаг 2/2", kCancel)});
  EXPECT_FALSE(rig.link.isOpen());
  rig.script.add(act("Включение комплекса - Шаг 1/2", kNext));
  rig.script.add(act("Включение комплекса - Шаг 2/2", kFinish));
  rig.click(kButtonPower);
  const std::string afterOn = rig.protocolText();

  cancelled(kButtonCheckUp, {act("Контроль функционирования - Шаг 1/2", kNext),
                             act("Контроль функционирования - Шаг 2/2", kCancel)});
  EXPECT_FALSE(rig.loop->running());
  rig.script.add(act("Контроль функционирования - Шаг 1/2", kNext));
  rig.script.add(act("Контроль функционирования - Шаг 2/2", kFinish));
  rig.click(kButtonCheckUp);
  // Rows follow the loop from here on; wait until they settle.
  ASSERT_TRUE(waitUntil([&] { return rig.text(0) == "Вкл./Норма"; }));
  const std::string afterCheckUp = rig.protocolText();

  const float groundTemp = rig.config->RecentGroundTemp;
  cancelled(kButtonPrepare,
            {act("Подготовка полета - Шаг 1/6", kNext), act("Подготовка полета - Шаг 2/6", kNext),
             act("Подготовка полета - Шаг 3/6", kNext), act("Подготовка полета - Шаг 4/6", kNext),
             act("Подготовка полета - Шаг 5/6", kNext, {{1023, "-3.5"}}),
             act("Подготовка полета - Шаг 6/6", kCancel)});
  // Typed values stay in memory (the station already works with them) but
  // never reach the registry.
  EXPECT_EQ(rig.config->RecentGroundTemp, -3.5f);
  EXPECT_NE(groundTemp, -3.5f);
  EXPECT_EQ(readBytes(rig.hive / "HKEY_LOCAL_MACHINE.reg").find("RecentGroundTemp"), std::string::npos);

  EXPECT_EQ(afterOn.substr(protocol.size()), "\n* Комплекс включен: 07/01/2025 09:05\n");
  EXPECT_EQ(afterCheckUp.substr(afterOn.size()), "\n* КФС прошел: 07/01/2025 09:05\n");
  EXPECT_EQ(rig.protocolText(), afterCheckUp);
  EXPECT_EQ(rig.modeLines(), (std::vector<std::string>{"Complex on: done", "Complex check-up: done"}));
}

TEST(PanelLayout, CombinedTransceiverHasNoAfcRow) {
  PanelOptions options;
  options.simulator = false;
  options.receiverType = 1;
  PanelRig rig(options);
  EXPECT_EQ(rig.panel->control(kLampFirstRow + 6), nullptr);
  EXPECT_EQ(rig.panel->control(1007), nullptr);
  EXPECT_EQ(rig.text(2), "МУПП\t- Неизв.");
  EXPECT_EQ(rig.text(6), "МИУ\t- Неизв.");
  rig.screenshot("panel-receiver-type-1.png");
}

// Nothing is clipped: every text fits the rectangle it is given, in the
// panel in each of its states and in every step of every wizard.
void expectFits(QWidget *top, const std::string &where) {
  for (QLabel *l : top->findChildren<QLabel *>()) {
    const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
    EXPECT_LE(needed, l->height()) << where << ": " << l->text().toStdString();
    if (!l->wordWrap()) {
      EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width())
          << where << ": " << l->text().toStdString();
    }
  }
  for (QAbstractButton *b : top->findChildren<QAbstractButton *>()) {
    if (!b->text().isEmpty()) {
      EXPECT_LE(b->sizeHint().width(), b->width() + 8) << where << ": " << b->text().toStdString();
    }
  }
  for (TabbedText *t : top->findChildren<TabbedText *>()) {
    EXPECT_LE(t->textWidth(), t->width()) << where << ": " << t->text().toStdString();
  }
}

TEST(PanelLayout, NothingClipped) {
  PanelOptions options;
  options.simulator = false;
  PanelRig rig(options);
  // The widest words in every row.
  for (int row = 1; row <= 7; ++row) {
    rig.panel->modes().setRowState(row, kRowProblem);
  }
  expectFits(rig.panel.get(), "panel");
  for (int row = 1; row <= 7; ++row) {
    rig.panel->modes().setRowState(row, kRowUnknown);
  }
  expectFits(rig.panel.get(), "panel");
  rig.panel->modes().lockClicked(kLockFlight, false);
  expectFits(rig.panel.get(), "panel, flight end");

  WizardContext context{*rig.services, {}, {}, {}};
  for (auto steps : {powerOnSteps(), checkUpSteps(), preFlightSteps()}) {
    for (const StepFactory &make : steps) {
      std::unique_ptr<CWizardStepDlg> dlg = make(context, nullptr);
      dlg->show();
      expectFits(dlg.get(), dlg->windowTitle().toStdString());
      // The check-up lines at their widest.
      if (auto *check = dynamic_cast<CCheckUp1Dlg *>(dlg.get())) {
        for (int id = 1010; id <= 1015; ++id) {
          auto *line = static_cast<TabbedText *>(check->control(id));
          line->setText(QString::fromStdString(telemetry::CheckUpTest::lineText(id, 0, false)));
          EXPECT_LE(line->textWidth(), line->width()) << line->text().toStdString();
        }
      }
    }
  }
}

} // namespace
