#pragma once
// The check-up wizard: the automatic test of the modules over the link, then
// a step that can open the extra control panel.
#include "telemetry/check_up_test.h"
#include "wizard_step_dlg.h"

#include <array>
#include <memory>

class QCheckBox;
class QProgressBar;

namespace station {

class QtLinkTarget;
class TabbedText;

class CCheckUp1Dlg : public CWizardStepDlg {
  Q_OBJECT
public:
  CCheckUp1Dlg(WizardContext &context, QWidget *parent);
  ~CCheckUp1Dlg() override;
  const telemetry::CheckUpTest &test() const { return test_; }

private:
  void completed(const telemetry::LinkMessage &message);
  void showLines();

  telemetry::CheckUpTest test_;
  std::shared_ptr<QtLinkTarget> target_;
  std::array<TabbedText *, telemetry::CheckUpTest::kLines> lines_{};
  QProgressBar *progress_ = nullptr;
};

class CCheckUp2Dlg : public CWizardStepDlg {
  Q_OBJECT
public:
  CCheckUp2Dlg(WizardContext &context, QWidget *parent);

private:
  bool leaveFinish() override;
  QCheckBox *extraPanel_ = nullptr;
};

} // namespace station
