#pragma once
// The step runner of the operator wizards: shows one step at a time until
// the operator finishes or cancels.
#include <functional>

namespace telemetry {

enum class StepEnd {
  Back,
  Next,
  Finish,
  Cancel, // also the window's close box
  Other,  // anything else: the same step is shown again
  NotCreated,
};

// Shows step `index` (0-based) of `stepCount` modally, afresh each time, and
// returns how it ended. True when the wizard was finished. A step that cannot
// be created sends the runner one step back and drops the last step of the
// list; a wizard that runs out of steps that way counts as cancelled.
bool runWizard(int stepCount, const std::function<StepEnd(int index)> &show);

} // namespace telemetry
