/*
 * Hands out scripted wizard actions in order, each either for a named step or for any step.
 */
#include "station/wizard_script.h"

#include <cstdio>

namespace station {

std::optional<WizardAction> WizardScript::next(const std::string &caption) {
  if (actions_.empty()) {
    if (reportUnanswered) {
      std::fprintf(stderr, "%s: no scripted answer, cancelled\n", caption.c_str());
      std::fflush(stderr);
    }
    return std::nullopt;
  }
  // An empty caption fits any step. On a mismatch the action stays queued, so every later step is
  // cancelled too.
  if (!actions_.front().caption.empty() && actions_.front().caption != caption) {
    mismatches.push_back(actions_.front().caption + " | " + caption);
    return std::nullopt;
  }
  WizardAction a = std::move(actions_.front());
  actions_.pop_front();
  return a;
}

} // namespace station
