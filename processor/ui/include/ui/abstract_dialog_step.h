#pragma once
// One step of the step dialog. The step's whole content sits on its panel
// "ControlsPanel"; the dialog moves that panel into its own area while the
// step is current.
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace zuf {

class AbstractDialogStep : public QWidget {
  Q_OBJECT
public:
  explicit AbstractDialogStep(QWidget *parent = nullptr);
  ~AbstractDialogStep() override;

  // Width and height of ControlsPanel.
  virtual QSize getStepSize();
  // Puts ControlsPanel into parentPanel and shows it. forward is true when
  // the step is entered from the step before it (or as the first step).
  virtual bool enterStep(QWidget *parentPanel, bool forward);
  // Asked before the dialog leaves the step (forward = Next); false stays.
  // On true the panel is hidden.
  virtual bool leaveStep(bool forward);

  QWidget *controlsPanel() const { return panel_; }

private:
  QPointer<QWidget> panel_;
};

} // namespace zuf
