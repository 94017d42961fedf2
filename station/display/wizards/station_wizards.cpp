#include "station_wizards.h"

#include "check_up_dlgs.h"
#include "power_on_dlgs.h"
#include "pre_flight_dlgs.h"

namespace station {

namespace {

template <typename Dlg> StepFactory step() {
  return [](WizardContext &c, QWidget *parent) { return std::make_unique<Dlg>(c, parent); };
}

} // namespace

bool runStepDialogs(WizardContext &context, QWidget *parent, const std::vector<StepFactory> &steps) {
  return telemetry::runWizard(static_cast<int>(steps.size()), [&](int index) {
    // Each showing is a fresh dialog, so a step revisited starts over.
    std::unique_ptr<CWizardStepDlg> dlg = steps[static_cast<std::size_t>(index)](context, parent);
    return dlg ? dlg->runStep() : telemetry::StepEnd::NotCreated;
  });
}

std::vector<StepFactory> powerOnSteps() {
  return {step<CPowerOn1Dlg>(), step<CPowerOn2Dlg>()};
}

std::vector<StepFactory> checkUpSteps() {
  return {step<CCheckUp1Dlg>(), step<CCheckUp2Dlg>()};
}

std::vector<StepFactory> preFlightSteps() {
  return {step<CPreFlight1Dlg>(), step<CPreFlight2Dlg>(), step<CPreFlight3Dlg>(),
          step<CPreFlight4Dlg>(), step<CPreFlight5Dlg>(), step<CPreFlight6Dlg>()};
}

} // namespace station
