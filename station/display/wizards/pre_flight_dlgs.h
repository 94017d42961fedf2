#pragma once
// The flight preparation wizard's six steps: aiming the antenna, the sonde,
// its temperature and humidity calibration, the ground observation and the
// sonde check with its verdict.
#include "telemetry/pre_flight.h"
#include "wizard_step_dlg.h"

#include <memory>
#include <span>
#include <vector>

class QComboBox;
class QRadioButton;

namespace station {

class QtLinkTarget;

class CPreFlight1Dlg : public CWizardStepDlg {
  Q_OBJECT
public:
  CPreFlight1Dlg(WizardContext &context, QWidget *parent);

private:
  void aim();
};

class CPreFlight2Dlg : public CWizardStepDlg {
  Q_OBJECT
public:
  CPreFlight2Dlg(WizardContext &context, QWidget *parent);

private:
  bool leaveNext() override;
  QComboBox *type_ = nullptr;
  QLineEdit *number_ = nullptr;
  QRadioButton *radar_ = nullptr;
  QRadioButton *directionFinding_ = nullptr;
};

// A step of number fields that stand for configuration values.
class CNumberFieldsDlg : public CWizardStepDlg {
  Q_OBJECT
public:
  using CWizardStepDlg::CWizardStepDlg;

protected:
  QLineEdit *addNumberField(const telemetry::NumberField &field, const QString &label, int x, int y);
  // Every field must parse; the first that does not is refused. The values
  // are stored only when `store` is set and all parsed.
  bool takeFields(std::span<const telemetry::NumberField> fields, bool store);
  int sondeKind() const;
};

class CPreFlight3Dlg : public CNumberFieldsDlg {
  Q_OBJECT
public:
  CPreFlight3Dlg(WizardContext &context, QWidget *parent);

private:
  bool leaveNext() override;
};

class CPreFlight4Dlg : public CNumberFieldsDlg {
  Q_OBJECT
public:
  CPreFlight4Dlg(WizardContext &context, QWidget *parent);

private:
  bool leaveNext() override;
};

class CPreFlight5Dlg : public CNumberFieldsDlg {
  Q_OBJECT
public:
  CPreFlight5Dlg(WizardContext &context, QWidget *parent);

private:
  bool leaveNext() override;
};

class CPreFlight6Dlg : public CWizardStepDlg {
  Q_OBJECT
public:
  CPreFlight6Dlg(WizardContext &context, QWidget *parent);
  const telemetry::SondeCheck &check() const { return check_; }

private:
  bool leaveFinish() override;
  telemetry::SondeCheck check_;
};

} // namespace station
