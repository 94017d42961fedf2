#pragma once
// The three wizards of the panel's mode commands, each a list of step
// dialogs built anew for every run.
#include "wizard_step_dlg.h"

#include <functional>
#include <memory>
#include <vector>

namespace station {

using StepFactory = std::function<std::unique_ptr<CWizardStepDlg>(WizardContext &, QWidget *)>;

// Runs the steps in order; true when the operator finished the last one.
bool runStepDialogs(WizardContext &context, QWidget *parent, const std::vector<StepFactory> &steps);

std::vector<StepFactory> powerOnSteps();
std::vector<StepFactory> checkUpSteps();
std::vector<StepFactory> preFlightSteps();

} // namespace station
