#include "ui/abstract_dialog_step.h"

namespace zuf {

AbstractDialogStep::AbstractDialogStep(QWidget *parent) : QWidget(parent), panel_(new QWidget(this)) {
  panel_->setObjectName("ControlsPanel");
  hide();
}

AbstractDialogStep::~AbstractDialogStep() {
  // The panel may live in the dialog's area by now.
  delete panel_.data();
}

QSize AbstractDialogStep::getStepSize() {
  return panel_->size();
}

bool AbstractDialogStep::enterStep(QWidget *parentPanel, bool) {
  panel_->setParent(parentPanel);
  panel_->move(0, 0);
  panel_->show();
  return true;
}

bool AbstractDialogStep::leaveStep(bool) {
  panel_->hide();
  return true;
}

} // namespace zuf
