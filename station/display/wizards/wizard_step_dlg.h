#pragma once
// One step of an operator wizard: a modal dialog of 255 x 127 dialog units in
// Arial with a group frame and the four buttons "< Назад", "Далее >",
// "Конец", "Отмена". A WizardScript, when the run has one, fills the step
// and presses its buttons instead of the operator.
#include "telemetry/link_command.h"
#include "telemetry/wizard_runner.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace station {

struct StationServices;

// What the steps of one wizard run share.
struct WizardContext {
  StationServices &services;
  // The check-up test has ended: the panel refreshes its module rows.
  std::function<void()> refreshModules;
  // Another sonde type was chosen: the running radar server must go.
  std::function<void()> terminateRadarServer;
  // The panel's own target for commands whose completions nobody reads: such
  // a command must not be dropped because its step has closed meanwhile.
  telemetry::LinkTargetRef panelTarget;
  // Set by the check-up's last step when the extra control panel is wanted.
  bool openExtraPanel = false;
};

class CWizardStepDlg : public QDialog {
  Q_OBJECT
public:
  enum Button : int { kBack = 12323, kNext = 12324, kFinish = 1, kCancel = 2 };

  CWizardStepDlg(WizardContext &context, const QString &caption, QWidget *parent);
  ~CWizardStepDlg() override;

  // Shows the step modally and reports how it ended.
  telemetry::StepEnd runStep();
  // A control by its id (buttons included); null if there is none.
  QWidget *control(int id) const;

  // How long a script waits for a disabled button (the check-up's test).
  static constexpr int kScriptWaitMs = 120000;

protected:
  // Dialog units of the step's font to pixels.
  QRect dlu(int x, int y, int w, int h) const;
  QGroupBox *addGroup(const QString &title, int heightDlu = 92);
  QLabel *addLabel(const QString &text, const QRect &r, int id = 0);
  QLineEdit *addEdit(int id, const QString &text, const QRect &r);
  void registerControl(int id, QWidget *w);
  void setNavigation(bool back, bool next, bool finish);
  QPushButton *button(int id) const;
  // Leaving forward or finishing; false keeps the step open.
  virtual bool leaveNext() { return true; }
  virtual bool leaveFinish() { return true; }
  // The framework's data-exchange message on a bad field; the step stays.
  void refuse(QWidget *field, const std::string &message);

  WizardContext &ctx_;

private:
  void end(telemetry::StepEnd how);
  void reject() override;
  void applyScript();
  void pressWhenEnabled(int id, qint64 deadline);

  std::map<int, QWidget *> controls_;
  telemetry::StepEnd end_ = telemetry::StepEnd::Cancel;
  bool ended_ = false;
  int baseX_ = 6;
  int baseY_ = 13;
};

} // namespace station
