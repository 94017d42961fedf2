/*
 * Builds the panel's switched-off layout and keeps each row's text, lamp and weight in step with
 * its state. A row's weight is its factor times the multiplier of its state, and setRowState
 * recomputes the complex's text and lamp from the sum of all weights through evaluateComplex. Row
 * 0 is the power state: it has only a weight and no text or lamp. rowStateFromOutcomes turns a
 * module's recent successes and failures into a row state.
 */
#include "station/panel_state.h"

namespace station {

// Only receiver type 0 has a seventh row; with any other type the table ends at row 6.
int rowCountFor(uint32_t receiverType) {
  return receiverType == 0 ? 7 : 6;
}

std::string rowPrefix(int row, uint32_t receiverType) {
  switch (row) {
  case 1:
    return "Связь\t- ";
  case 2:
    return receiverType == 0 ? "МПП\t- " : "МУПП\t- ";
  case 3:
    return "МИД\t- ";
  case 4:
    return "МСП\t- ";
  case 5:
    return "МТЛМ\t- ";
  case 6:
    return "МИУ\t- ";
  case 7:
    return "МАПЧ\t- ";
  default:
    return {};
  }
}

int rowFactor(int row) {
  // Indexed by row, 0 being the power row. Rows 3, 5 and 7 count half. A fault (multiplier 10) on
  // row 2 gives 100, enough on its own for a failure, while on row 3 it gives 50. Rows out of
  // range get 0 and add nothing.
  static constexpr int kFactors[kMaxRows + 1] = {10, 10, 10, 5, 10, 5, 10, 5};
  return row >= 0 && row <= kMaxRows ? kFactors[row] : 0;
}

std::string rowStatusTitle(int row, uint32_t receiverType) {
  switch (row) {
  case 0:
    return "Станция";
  case 1:
    return "Связь с ЭВМ";
  case 2:
    return receiverType == 0 ? "Приемопер-к (МПП)" : "Приемопер-к (МУПП)";
  case 3:
    return "Дальномер (МИД)";
  case 4:
    return "След.система (МСП)";
  case 5:
    return "Телеметрия (МТЛМ)";
  case 6:
    return "Угломер (МИУ)";
  case 7:
    return "АПЧ приемника (МАПЧ)";
  default:
    return {};
  }
}

// Rows 2 and up map to modules from 0, so row 4 is module 2. Rows 0 and 1 give -1, which the
// status window takes as all modules summed.
int rowModule(int row) {
  return row >= 2 && row <= kMaxRows ? row - 2 : -1;
}

PanelState initialPanel(uint32_t receiverType) {
  PanelState p;
  p.receiverType = receiverType;
  p.rowCount = rowCountFor(receiverType);
  p.complexText = "Выкл/Неизвест.";
  p.complexLamp = Lamp::Red;
  // Factor 10 times the fault multiplier 10: the complex reads as off until switch-on sets row 0
  // to normal.
  p.powerWeight = 100;
  for (int r = 1; r <= p.rowCount; ++r) {
    p.rows[r].text = rowPrefix(r, receiverType) + "Неизв.";
    p.rows[r].lamp = Lamp::Grey;
    // The link row gets its first state at switch-on; the modules start unknown.
    p.rows[r].weight = r == 1 ? 0 : rowFactor(r) * kRowUnknown;
  }
  p.buttons[kButtonPower] = {true, false, "Вкл.компл."};
  p.buttons[kButtonCheckUp] = {false, false, "Контроль"};
  p.buttons[kButtonPrepare] = {false, false, "Подготовка"};
  p.buttons[kButtonFlight] = {false, false, "Полет"};
  p.buttons[kButtonExit] = {false, false, "Выход"};
  p.buttons[kButtonOptions] = {true, false, "Настройка"};
  p.buttons[kButtonWarmUp] = {false, false, "Прогрев"};
  // The locks of buttons 1 to 4 start disabled and clear. The exit lock starts checked and
  // enabled, so the exit button stays disabled until the operator clears it.
  for (int id = kLockPower; id <= kLockFlight; ++id) {
    p.locks[id] = {false, false};
  }
  p.locks[kLockExit] = {true, true};
  return p;
}

namespace {

struct StateLook {
  const char *word;
  Lamp lamp;
  int multiplier;
};

// Multipliers: normal 0, problem 1, unknown 2, fault 10. Any state not listed looks like unknown.
StateLook lookOf(int state) {
  switch (state) {
  case kRowNormal:
    return {"OK", Lamp::Green, 0};
  case kRowProblem:
    return {"Вним.", Lamp::Yellow, 1};
  case kRowFault:
    return {"Сбой", Lamp::Red, 10};
  case kRowUnknown:
  default:
    return {"Неизв.", Lamp::Grey, 2};
  }
}

} // namespace

// Row 0 changes only the power weight. A row beyond rowCount is ignored without re-evaluating the
// complex.
void setRowState(PanelState &panel, int row, int state) {
  const StateLook look = lookOf(state);
  if (row == 0) {
    panel.powerWeight = rowFactor(0) * look.multiplier;
  } else if (row >= 1 && row <= panel.rowCount) {
    PanelRow &r = panel.rows[row];
    r.text = rowPrefix(row, panel.receiverType) + look.word;
    r.lamp = look.lamp;
    r.weight = rowFactor(row) * look.multiplier;
  } else {
    return;
  }
  evaluateComplex(panel);
}

int weightSum(const PanelState &panel) {
  int sum = panel.powerWeight;
  for (int r = 1; r <= panel.rowCount; ++r) {
    sum += panel.rows[r].weight;
  }
  return sum;
}

// A non-zero power weight reads as off, whatever the rows say. Otherwise a sum of 100 or more is a
// failure, any smaller positive sum is partial, and 0 is normal.
void evaluateComplex(PanelState &panel) {
  const int s = weightSum(panel);
  if (panel.powerWeight != 0) {
    panel.complexText = "Выкл./Неизвест.";
    panel.complexLamp = Lamp::Red;
  } else if (s >= 100) {
    panel.complexText = "Вкл./Отказ";
    panel.complexLamp = Lamp::Red;
  } else if (s > 0) {
    panel.complexText = "Вкл./Частично";
    panel.complexLamp = Lamp::Yellow;
  } else {
    panel.complexText = "Вкл./Норма";
    panel.complexLamp = Lamp::Green;
  }
}

// The failure share is taken in whole percent with integer division. 7 successes and 3 failures
// give 30, normal; 6 and 4 give 40, problem; 2 and 8 give 80, fault. With no exchanges the row is
// unknown.
int rowStateFromOutcomes(int successes, int failures) {
  const int n = successes + failures;
  if (n <= 0) {
    return kRowUnknown;
  }
  const int p = failures * 100 / n;
  return p < 40 ? kRowNormal : p < 80 ? kRowProblem : kRowFault;
}

} // namespace station
