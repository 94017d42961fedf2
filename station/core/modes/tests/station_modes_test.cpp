/*
 * Drives StationModes through ModesRig's scripted view, prompt, recorder and clock. It checks the
 * buttons and locks as compact strings, along with the recorder calls, the parameter-screen
 * callbacks, the log and the protocol. It also tests the panel weights, the outcome thresholds,
 * the warm-up sweep and the pre-flight block directly.
 */
#include "modes_rig.h"
#include "station/protocol_entries.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

using namespace station;

// Buttons: E enabled, D disabled, P shown pressed (disabled). Locks: "."
// disabled and clear, "o" enabled and clear, "x" enabled and checked, "#"
// disabled and checked.
std::string describe(const PanelState &p) {
  // "EP" is a pressed button that is still enabled, "P" a pressed one that is disabled.
  auto b = [&](int id) {
    const PanelButton &x = p.button(id);
    return std::string(x.pressed ? (x.enabled ? "EP" : "P") : (x.enabled ? "E" : "D"));
  };
  auto l = [&](int id) {
    const PanelLock &x = p.lock(id);
    return std::string(x.enabled ? (x.checked ? "x" : "o") : (x.checked ? "#" : "."));
  };
  std::string s;
  // Buttons 1 to 5, each followed by its lock 10+i, then the warm-up button 102.
  for (int i = 1; i <= 5; ++i) {
    s += std::to_string(i) + b(i) + l(10 + i) + " ";
  }
  return s + "102" + b(kButtonWarmUp);
}

TEST(StationModes, WalkThroughTheModeTable) {
  ModesRig rig;
  // Only power is enabled; the exit lock is checked and enabled, so exit is disabled.
  EXPECT_EQ(describe(rig.panel()), "1E. 2D. 3D. 4D. 5Dx 102D");
  EXPECT_EQ(rig.panel().button(kButtonPower).text, "Вкл.компл.");
  EXPECT_EQ(rig.panel().complexText, "Выкл/Неизвест.");

  std::vector<std::string> screen;
  rig.modes->onParameterScreen = [&](bool on) { screen.push_back(on ? "values on" : "values off"); };
  rig.modes->onParameterTabs = [&](bool on) { screen.push_back(on ? "tabs on" : "tabs off"); };

  rig.modes->switchPower();
  // Power is disabled under its checked lock, and the check-up is available.
  EXPECT_EQ(describe(rig.panel()), "1Dx 2E. 3D. 4D. 5Dx 102D");
  EXPECT_EQ(rig.panel().button(kButtonPower).text, "Выкл.компл.");

  rig.modes->checkUp();
  EXPECT_TRUE(rig.loop.running());
  // The check-up is shown pressed under its checked lock; preparation and warm-up are now enabled.
  EXPECT_EQ(describe(rig.panel()), "1Dx 2Px 3E. 4D. 5Dx 102E");

  rig.modes->prepareFlight();
  EXPECT_EQ(describe(rig.panel()), "1Dx 2Dx 3Px 4E. 5Dx 102E");
  EXPECT_EQ(rig.panel().button(kButtonFlight).text, "Полет");

  rig.modes->flight();
  EXPECT_EQ(describe(rig.panel()), "1Dx 2Dx 3Dx 4Px 5Dx 102E");

  // Clearing lock 14 offers the end of the flight; pressing it ends it.
  rig.modes->lockClicked(kLockFlight, false);
  EXPECT_EQ(describe(rig.panel()), "1Dx 2Dx 3Dx 4Eo 5Dx 102E");
  EXPECT_EQ(rig.panel().button(kButtonFlight).text, "Конец полета");
  rig.modes->flight();
  // After the end, lock 14 is disabled and clear, and the flight button is shown pressed.
  EXPECT_EQ(describe(rig.panel()), "1Dx 2Dx 3Dx 4P. 5Dx 102E");

  // Back to off through lock 11.
  rig.modes->lockClicked(kLockPower, false);
  // Clearing lock 11 re-enables the power button for the switch-off.
  EXPECT_EQ(rig.panel().button(kButtonPower).enabled, true);
  rig.modes->switchPower();
  EXPECT_FALSE(rig.loop.running());
  EXPECT_EQ(describe(rig.panel()), "1E. 2D. 3D. 4D. 5Dx 102D");
  EXPECT_EQ(rig.panel().complexText, "Выкл./Неизвест.");
  EXPECT_EQ(rig.panel().complexLamp, Lamp::Red);
  for (int r = 1; r <= 7; ++r) {
    EXPECT_EQ(rig.panel().rows[r].lamp, Lamp::Grey) << r;
    EXPECT_FALSE(rig.panel().rows[r].lampEnabled) << r;
  }

  // One abandon each from switch-on, check-up and preparation, then start and end from the two
  // flight presses, then the abandon of the switch-off.
  EXPECT_EQ(rig.recorder.calls,
            (std::vector<std::string>{"abandon", "abandon", "abandon", "start", "end", "abandon"}));
  // Values come on at switch-on. The tabs go off at the start of the check-up and on when it
  // passes. At switch-off the values go off, then the tabs.
  EXPECT_EQ(screen, (std::vector<std::string>{"values on", "tabs off", "tabs on", "values off", "tabs off"}));
  EXPECT_EQ(rig.newMessages(), (std::vector<std::string>{"Complex on: done", "Complex check-up: done",
                                                         "Flight preparation: done", "Complex off: done"}));
  // The switch-off notice is the only prompt in the whole walk.
  ASSERT_EQ(rig.prompt.asked.size(), 1u);
  EXPECT_EQ(rig.prompt.asked[0].caption, "Выключение комплекса");
  EXPECT_EQ(rig.prompt.asked[0].text, "Комплекс выключен");
  EXPECT_EQ(rig.prompt.asked[0].buttons, platform::PromptButtons::Ok);
}

TEST(StationModes, CancelledWizardsLeaveThePanelAsItWas) {
  ModesRig rig;
  const std::string header = rig.protocolText();

  // The next wizard shown is cancelled.
  rig.view.wizardAnswers = {false};
  const PanelState off = rig.panel();
  rig.modes->switchPower();
  // Nothing changed, and the link was not opened, because the open happens only after the wizard
  // is finished.
  EXPECT_EQ(rig.panel(), off);
  EXPECT_FALSE(rig.link.isOpen());

  rig.modes->switchPower();
  const PanelState on = rig.panel();
  rig.view.wizardAnswers = {false};
  rig.modes->checkUp();
  EXPECT_EQ(rig.panel(), on);
  // The cancelled check-up stopped the loop it had started.
  EXPECT_FALSE(rig.loop.running());

  rig.modes->checkUp();
  const PanelState checked = rig.panel();
  rig.view.wizardAnswers = {false};
  rig.modes->prepareFlight();
  EXPECT_EQ(rig.panel(), checked);

  // Only the entries of the finished wizards, no others.
  EXPECT_EQ(rig.newMessages(), (std::vector<std::string>{"Complex on: done", "Complex check-up: done"}));
  // The protocol got only the two entries of the finished wizards; the stamps come from the rig's
  // fixed clock.
  EXPECT_EQ(rig.protocolText(),
            header + "\n* Комплекс включен: 07/01/2025 09:05\n\n* КФС прошел: 07/01/2025 09:05\n");
}

// The rig's line cannot be opened, so the open callback receives a failing code.
TEST(StationModes, ALineThatCannotBeOpenedShowsTheLinkFaulty) {
  ModesRig rig;
  rig.modes->switchPower();
  EXPECT_EQ(rig.panel().rows[1].text, "Связь\t- Сбой");
  EXPECT_EQ(rig.panel().rows[1].lamp, Lamp::Red);
  // The link fault alone weighs 100, enough for a failure.
  EXPECT_EQ(rig.panel().complexText, "Вкл./Отказ");
  EXPECT_EQ(rig.panel().complexLamp, Lamp::Red);
  // The modes can still be entered; the modules stay unknown.
  rig.modes->checkUp();
  EXPECT_EQ(describe(rig.panel()), "1Dx 2Px 3E. 4D. 5Dx 102E");
  EXPECT_EQ(rig.panel().rows[4].text, "МСП\t- Неизв.");
}

TEST(PanelState, RowsWeightsAndComplexStatus) {
  PanelState p = initialPanel(0);
  ASSERT_EQ(p.rowCount, 7);
  EXPECT_EQ(p.rows[2].text, "МПП\t- Неизв.");
  EXPECT_EQ(p.rows[7].text, "МАПЧ\t- Неизв.");
  // With the link and the power normal, only the six unknown modules count.
  setRowState(p, 1, kRowNormal);
  setRowState(p, 0, kRowNormal);
  // Modules unknown: 20+10+20+10+20+10 = 90.
  EXPECT_EQ(weightSum(p), 90);
  EXPECT_EQ(p.complexText, "Вкл./Частично");

  struct Case {
    std::vector<std::pair<int, int>> rows; // row, state
    const char *text;
    Lamp lamp;
  };
  // Each case sets every module row, so the cases do not depend on each other; rows 0 and 1 stay
  // normal throughout.
  const Case cases[] = {
      {{{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}, "Вкл./Норма", Lamp::Green},
      {{{2, 0}, {3, 10}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}, "Вкл./Частично", Lamp::Yellow}, // 50
      {{{2, 0}, {3, 10}, {4, 0}, {5, 10}, {6, 0}, {7, 0}}, "Вкл./Отказ", Lamp::Red},      // 100
      {{{2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}, "Вкл./Частично", Lamp::Yellow},
      {{{2, 10}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}, "Вкл./Отказ", Lamp::Red},
  };
  for (const Case &c : cases) {
    for (auto [row, state] : c.rows) {
      setRowState(p, row, state);
    }
    EXPECT_EQ(p.complexText, c.text) << weightSum(p);
    EXPECT_EQ(p.complexLamp, c.lamp) << weightSum(p);
  }
  setRowState(p, 4, kRowProblem);
  EXPECT_EQ(p.rows[4].text, "МСП\t- Вним.");
  EXPECT_EQ(p.rows[4].lamp, Lamp::Yellow);
  // A faulty power row reads as off, whatever the rows say.
  setRowState(p, 0, kRowFault);
  EXPECT_EQ(p.complexText, "Выкл./Неизвест.");

  // Pairs of successes and failures; 6/4 and 2/8 sit exactly on the 40 and 80 percent boundaries.
  const std::pair<std::pair<int, int>, int> outcomes[] = {
      {{0, 0}, kRowUnknown}, {{10, 0}, kRowNormal}, {{7, 3}, kRowNormal}, {{6, 4}, kRowProblem},
      {{3, 7}, kRowProblem}, {{2, 8}, kRowFault},   {{0, 10}, kRowFault},
  };
  for (const auto &[se, state] : outcomes) {
    EXPECT_EQ(rowStateFromOutcomes(se.first, se.second), state) << se.first << "/" << se.second;
  }
}

TEST(PanelState, CombinedTransceiverHasSixRows) {
  // Receiver type 1: six rows, and row 7 stays empty.
  ModesRig rig(1);
  const PanelState &p = rig.panel();
  EXPECT_EQ(p.rowCount, 6);
  EXPECT_EQ(p.rows[2].text, "МУПП\t- Неизв.");
  EXPECT_TRUE(p.rows[7].text.empty());
  rig.modes->switchPower();
  // Link faulty (100) plus five unknown modules (20+10+20+10+20).
  EXPECT_EQ(weightSum(rig.panel()), 180);
  // Switch-on enables lamps only up to rowCount.
  EXPECT_FALSE(rig.panel().rows[7].lampEnabled);
  EXPECT_EQ(rowStatusTitle(2, 1), "Приемопер-к (МУПП)");
}

// Trace: the bounds start at 1000. 1050 passes the high bound, which moves to 1050, and the step
// turns to -50. 950 passes the low bound, which moves to 950, and the step turns to +50. 18050 and
// -18050 pass the azimuth limits and turn back without moving the bounds. 1150 then widens the
// high bound to 1150.
TEST(WarmUpSweep, StartedAtAzimuth1000) {
  WarmUpSweep w;
  w.start(1000, 2000);
  // Each line: the azimuth code now, then the step and bounds after the tick.
  struct Row {
    int code, step, low, high;
  };
  const Row rows[] = {
      {1000, 50, 1000, 1000},  {1050, -50, 1000, 1050}, {1000, -50, 1000, 1050}, {950, 50, 950, 1050},
      {1000, 50, 950, 1050},   {1050, 50, 950, 1050},   {1100, -50, 950, 1100},  {900, 50, 900, 1100},
      {18050, -50, 900, 1100}, {-18050, 50, 900, 1100}, {1150, -50, 900, 1150},
  };
  for (const Row &r : rows) {
    w.tick(r.code, 2000);
    EXPECT_EQ(w.azimuth.step, r.step) << r.code;
    EXPECT_EQ(w.azimuth.low, r.low) << r.code;
    EXPECT_EQ(w.azimuth.high, r.high) << r.code;
  }
  // Elevation turns back below the horizon and beyond 10000 whatever its bounds.
  WarmUpAxis e{50, 100, 200};
  warmUpAxisTick(e, -1, 0, 10000);
  EXPECT_EQ(e.step, 50);
  warmUpAxisTick(e, 10001, 0, 10000);
  EXPECT_EQ(e.step, -50);
  EXPECT_EQ(e.low, 100);
  EXPECT_EQ(e.high, 200);
}

TEST(StationModes, WarmUpEndsWhenTheComplexIsSwitchedOffOrTheCheckUpCancelled) {
  ModesRig rig;
  rig.modes->switchPower();
  rig.modes->checkUp();
  rig.state.AzimuthCode = 1000;
  rig.prompt.answers = {platform::PromptAnswer::Yes};
  rig.modes->warmUp();
  EXPECT_EQ(rig.prompt.asked.back().caption, "Прогрев двигателей");
  EXPECT_EQ(rig.prompt.asked.back().defaultAnswer, platform::PromptAnswer::No);
  EXPECT_TRUE(rig.view.warmUpTimer);
  EXPECT_TRUE(rig.panel().button(kButtonWarmUp).pressed);
  // The start's code of 1000 lies between the bounds, so the first tick keeps +50.
  rig.modes->warmUpTick();
  EXPECT_EQ(rig.modes->warmUpSweep().azimuth.step, 50);

  // Lock 11 must be cleared before the power button can switch the complex off.
  rig.modes->lockClicked(kLockPower, false);
  rig.modes->switchPower();
  EXPECT_FALSE(rig.view.warmUpTimer);
  EXPECT_FALSE(rig.panel().warmUpActive);
  EXPECT_FALSE(rig.panel().button(kButtonWarmUp).pressed);

  // The same when a repeated check-up is cancelled: button 102 is disabled
  // then, so the warm-up could not be stopped any more.
  rig.modes->switchPower();
  rig.modes->checkUp();
  rig.prompt.answers = {platform::PromptAnswer::Yes};
  rig.modes->warmUp();
  ASSERT_TRUE(rig.view.warmUpTimer);
  // Clearing lock 12 re-enables the check-up button, so the check-up can be repeated and then
  // cancelled.
  rig.modes->lockClicked(kLockCheckUp, false);
  rig.view.wizardAnswers = {false};
  rig.modes->checkUp();
  EXPECT_FALSE(rig.view.warmUpTimer);
  EXPECT_FALSE(rig.panel().button(kButtonWarmUp).enabled);

  // Answering No starts nothing.
  rig.modes->checkUp();
  rig.prompt.answers = {platform::PromptAnswer::No};
  rig.modes->warmUp();
  EXPECT_FALSE(rig.view.warmUpTimer);
}

TEST(StationModes, ARefreshAfterSwitchOffChangesNothing) {
  // The loop may have posted a refresh just before it was stopped; it must
  // not beep or redraw the switched-off rows.
  ModesRig rig;
  // While switched on, the faulty link makes the one refresh beep.
  rig.modes->switchPower();
  rig.modes->refreshFromLink();
  const int beepsOn = rig.prompt.beeps;
  rig.modes->lockClicked(kLockPower, false);
  rig.modes->switchPower();
  const PanelState off = rig.panel();
  rig.modes->refreshFromLink();
  EXPECT_EQ(rig.panel(), off);
  EXPECT_EQ(rig.prompt.beeps, beepsOn);
  // Switched on with the link faulty (weight 100) every refresh beeps.
  EXPECT_EQ(beepsOn, 1);
}

TEST(StationModes, ExitOptionsAndLampClicks) {
  // The prompt answers are used in order: the first exit No, the first options No, the second
  // options Yes, the last exit Yes.
  ModesRig rig(0, {"\"DebugStatus\"=dword:00000001"});
  rig.prompt.answers = {platform::PromptAnswer::No, platform::PromptAnswer::No, platform::PromptAnswer::Yes,
                        platform::PromptAnswer::Yes};
  rig.modes->exitProgram();
  rig.modes->options();
  // Neither the refused exit nor the refused options reached the view.
  EXPECT_TRUE(rig.view.calls.empty());
  rig.modes->options();
  EXPECT_EQ(rig.prompt.asked[1].defaultAnswer, platform::PromptAnswer::No);
  rig.modes->switchPower();
  rig.modes->lampClicked(kLampComplex);
  rig.modes->lampClicked(kLampFirstRow);
  rig.modes->lampClicked(kLampFirstRow + 3);
  rig.modes->exitProgram();
  EXPECT_EQ(rig.prompt.asked[0].caption, "Конец программы");
  EXPECT_EQ(rig.prompt.asked[0].text, "Вы уверены?");
  // The complex and link lamps show all modules (-1); the fourth row's lamp shows module 2.
  EXPECT_EQ(rig.view.calls,
            (std::vector<std::string>{"settings", "power-on wizard", "status Станция | Вкл./Отказ | -1",
                                      "status Связь с ЭВМ | Связь\t- Сбой | -1",
                                      "status След.система (МСП) | МСП\t- Неизв. | 2", "close program"}));
  EXPECT_EQ(rig.newMessages().back(), "Application exit: done");

  // Without DebugStatus the lamps do nothing.
  ModesRig quiet;
  quiet.modes->lampClicked(kLampComplex);
  EXPECT_TRUE(quiet.view.calls.empty());
}

TEST(StationModes, ModeCommandsAbandonTheRecordAndAStartCanBeRefused) {
  ModesRig rig;
  rig.modes->switchPower();
  rig.modes->checkUp();
  rig.modes->prepareFlight();
  rig.recorder.confirm = false;
  rig.modes->flight();
  // Cancelled start: button 4 stays enabled, button 3 disabled, lock 13 can
  // be cleared to prepare again.
  EXPECT_EQ(describe(rig.panel()), "1Dx 2Dx 3Dx 4E. 5Dx 102E");
  // Clearing lock 13 re-enables preparation while the flight button stays enabled.
  rig.modes->lockClicked(kLockPrepare, false);
  EXPECT_EQ(describe(rig.panel()), "1Dx 2Dx 3Eo 4E. 5Dx 102E");
  rig.recorder.confirm = true;
  rig.modes->flight();
  rig.modes->recordTick();
  // Preparing again while the flight records abandons it first.
  rig.modes->lockClicked(kLockPrepare, false);
  rig.modes->prepareFlight();
  EXPECT_EQ(rig.panel().button(kButtonFlight).text, "Полет");
  // The refused start and the accepted one both reach the recorder, then the tick, then the
  // abandon of the second preparation.
  EXPECT_EQ(rig.recorder.calls,
            (std::vector<std::string>{"abandon", "abandon", "abandon", "start", "start", "tick", "abandon"}));
}

} // namespace

namespace {

TEST(ProtocolEntries, PreFlightBlockOfAnOrdinarySonde) {
  ModesRig rig;
  station::StationConfig &c = *rig.config;
  c.RecentGroundTemp = 18.4f;
  c.RecentGroundPres = 1002.3f;
  c.RecentGroundWS = 4.0f;
  c.RecentGroundHumy = 71.0f;
  c.RecentGroundWD = 250.0f;
  c.RecentSondeNumber = "123456";
  c.RecentParmR01 = 29.7f;
  c.RecentParmR02 = 30.25f;
  c.RecentParmA = 0.00123f;
  c.RecentParmB = 3950.0f;
  c.RecentParmC = 101.5f;
  c.RecentParmK = 100.0f;
  c.RecentParmN = -5.0f;
  c.RecentParmM = 0.125f;
  // dT 1.9: the dialog says faulty (1.8), the protocol serviceable (2).
  const auto block = station::preFlightBlock(c, "МРЗ-3А", 0, 1.9, -14.5, rig.clock.t);
  // T is 18.4 - 1.9 = 16.5 and U is 71 - (-14.5) = 85.5. V and AV are printed without decimals.
  EXPECT_EQ(block, (std::vector<std::string>{
                       "\n* Предполетная проверка радиозонда прошла: 07/01/2025 09:05\n",
                       "\tНаземные данные\nT0 = 18.4\tP0 = 1002.3\tV = 4\n",
                       "U0 = 71.0\t\t\tAV = 250\n",
                       "\tРадиозонд: МРЗ-3А\tN 123456\n",
                       "R01 = 29.700\tR02 = 30.250\n",
                       "A = 0.00123\tB = 3950.0\tC = 101.50\n",
                       "K = 100.0\tN = -5.00\tM = 0.125\n",
                       "\tРезультаты проверки\n",
                       "T0 = 18.4\tT = 16.5\tdT = 1.9\n",
                       "U0 = 71.0\tU = 85.5\tdU = -14.5\n",
                       "Зонд исправен\n",
                   }));
  // The same bytes whatever the operator's locale.
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  // The check needs a numeric locale whose decimal separator is a comma.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"), nullptr);
  EXPECT_EQ(station::preFlightBlock(c, "МРЗ-3А", 0, 1.9, -14.5, rig.clock.t), block);
  std::setlocale(LC_NUMERIC, numeric.c_str());
  // A type other than 1 prints the K/N/M line; a dU of exactly 15 is not below the limit, so the
  // sonde is faulty.
  EXPECT_EQ(station::preFlightBlock(c, "МРЗ-3А", 2, 0.0, 15.0, rig.clock.t).back(),
            "Зонд НЕИСПРАВЕН. Зондирование невозможно\n");
}

} // namespace
