#include "telemetry/wizard_runner.h"

namespace telemetry {

bool runWizard(int stepCount, const std::function<StepEnd(int)> &show) {
  int index = 0;
  while (index >= 0 && index < stepCount) {
    switch (show(index)) {
    case StepEnd::Finish:
      return true;
    case StepEnd::Cancel:
      return false;
    case StepEnd::Back:
      --index;
      break;
    case StepEnd::Next:
      ++index;
      break;
    case StepEnd::NotCreated:
      --index;
      --stepCount;
      break;
    case StepEnd::Other:
      break;
    }
  }
  return false;
}

} // namespace telemetry
