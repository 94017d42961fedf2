#pragma once
// The power-on wizard: two steps of instructions, nothing stored.
#include "wizard_step_dlg.h"

namespace station {

class CPowerOn1Dlg : public CWizardStepDlg {
  Q_OBJECT
public:
  CPowerOn1Dlg(WizardContext &context, QWidget *parent);
};

class CPowerOn2Dlg : public CWizardStepDlg {
  Q_OBJECT
public:
  CPowerOn2Dlg(WizardContext &context, QWidget *parent);
};

} // namespace station
