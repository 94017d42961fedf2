#pragma once
// A scripted operator for the wizards: tests and unattended runs fill a
// step's controls and press its buttons through this, the way message boxes
// are answered through platform::Prompt. A wizard has no default answer: a
// step that the script has nothing for is cancelled.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace station {

// One action on the step now shown: set controls by id, then press a button.
struct WizardAction {
  std::string caption; // the step it is meant for; empty: whichever is shown
  // Control id and value: the text of an edit field, the index of a list,
  // "1" or "0" for a check box or radio button.
  std::vector<std::pair<int, std::string>> fields;
  int press = 0; // button id; 0 presses nothing
};

class WizardScript {
public:
  void add(WizardAction action) { actions_.push_back(std::move(action)); }
  // The next action for the step with this caption. None when the script has
  // run out, or when its next action names another step: the script is then
  // out of step, the mismatch is kept and the wizard cancelled.
  std::optional<WizardAction> next(const std::string &caption);
  std::size_t remaining() const { return actions_.size(); }

  std::vector<std::string> shown;      // captions of the steps shown, in order
  std::vector<std::string> mismatches; // "expected | shown"
  // When set, every step is saved as <prefix><dialog class>.png when shown.
  std::string screenshotPrefix;
  // Report steps left without an action on standard error (unattended runs).
  bool reportUnanswered = false;

private:
  std::deque<WizardAction> actions_;
};

} // namespace station
