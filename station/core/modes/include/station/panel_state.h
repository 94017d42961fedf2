#pragma once
// What the control panel shows: its buttons, lock boxes, module rows with
// their lamps, the complex status and the fault weights behind it. Plain data
// and the few rules that change it, so the mode table is testable without
// widgets.
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace station {

// Command ids of the panel's controls.
enum PanelControl : int {
  kButtonPower = 1,
  kButtonCheckUp = 2,
  kButtonPrepare = 3,
  kButtonFlight = 4,
  kButtonExit = 5,
  kLockPower = 11,
  kLockCheckUp = 12,
  kLockPrepare = 13,
  kLockFlight = 14,
  kLockExit = 15,
  kButtonOptions = 101,
  kButtonWarmUp = 102,
  kLampComplex = 200,
  kLampFirstRow = 201, // row r has lamp 200 + r
};

// The four lamp images: unknown, normal, problem, fault or switched off.
enum class Lamp { Grey, Green, Yellow, Red };

// Row states; the weight of a row is its factor times the state's multiplier.
enum RowState : int {
  kRowNormal = 0,
  kRowProblem = 1,
  kRowUnknown = 2,
  kRowFault = 10,
};

inline constexpr int kMaxRows = 7;

struct PanelButton {
  bool enabled = false;
  bool pressed = false; // shown pressed as the current mode
  std::string text;
  bool operator==(const PanelButton &) const = default;
};

struct PanelLock {
  bool enabled = false;
  bool checked = false;
  bool operator==(const PanelLock &) const = default;
};

struct PanelRow {
  std::string text; // name, tab, state word
  Lamp lamp = Lamp::Grey;
  bool lampEnabled = false;
  int weight = 0;
  bool operator==(const PanelRow &) const = default;
};

struct PanelState {
  bool complexOn = false;
  int rowCount = kMaxRows; // 6 without the МАПЧ row
  uint32_t receiverType = 0;
  std::string complexText;
  Lamp complexLamp = Lamp::Red;
  int powerWeight = 100;                   // w0
  std::array<PanelRow, kMaxRows + 1> rows; // [1..rowCount] used; [0] unused
  std::map<int, PanelButton> buttons;      // 1..5, 101, 102
  std::map<int, PanelLock> locks;          // 11..15
  bool warmUpActive = false;

  PanelButton &button(int id) { return buttons.at(id); }
  const PanelButton &button(int id) const { return buttons.at(id); }
  PanelLock &lock(int id) { return locks.at(id); }
  const PanelLock &lock(int id) const { return locks.at(id); }
  bool operator==(const PanelState &) const = default;
};

// 7 rows with the separate АПЧ module (ReceiverType 0), else 6.
int rowCountFor(uint32_t receiverType);
// The panel as it is created.
PanelState initialPanel(uint32_t receiverType);

// Row 1..7: "Связь\t- ", "МПП\t- " (or "МУПП\t- "), ...
std::string rowPrefix(int row, uint32_t receiverType);
// Fault weight factor of row 0 (the complex power) to 7.
int rowFactor(int row);
// Title of the subsystem status window for lamp 200 + row (row 0: the whole station).
std::string rowStatusTitle(int row, uint32_t receiverType);
// Module index in the link statistics for a row, -1 for all modules summed.
int rowModule(int row);

// The one operation that changes a row (row 0: only the power weight);
// re-evaluates the complex status afterwards.
void setRowState(PanelState &panel, int row, int state);
// Complex status text and lamp from the weights.
void evaluateComplex(PanelState &panel);
// Sum of w0 and the weights of rows 1..rowCount.
int weightSum(const PanelState &panel);
// Row state from the outcomes of a module's last ten exchanges.
int rowStateFromOutcomes(int successes, int failures);

} // namespace station
