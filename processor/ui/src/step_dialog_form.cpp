/*
 * Provides a fixed-size window that hosts a sequence of dialog steps in one panel, with Back and
 * Next buttons below it. moveToStep asks the current step to leave, then resizes the window and
 * panel to the new step's size. The buttons stay in the bottom corners and the window keeps its
 * centre, and then the new step is entered. The first step is entered on the first show. On the
 * last step Next becomes a finish button that closes without asking once the step agrees to leave;
 * any other close asks for confirmation.
 */
#include "ui/step_dialog_form.h"

#include "ui/button_keys.h"
#include "ui/os_exception.h"
#include "ui/question_prompt.h"
#include "ui/window_placement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace zuf {
namespace {
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 27;
constexpr int kButtonGap = 10;
} // namespace

TStepDialogForm::TStepDialogForm(platform::Prompt &prompt, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      prompt_(prompt), stepsPanel_(new QWidget(this)), back_(new QPushButton("<< Назад", this)),
      next_(new QPushButton("Дальше >>", this)) {
  stepsPanel_->setObjectName("StepsPanel");
  back_->setObjectName("BackButton");
  next_->setObjectName("NextButton");
  stepsPanel_->setGeometry(0, 0, kDesignPanelWidth, kDesignPanelHeight);
  const int buttonTop = kDesignPanelHeight + kButtonGap;
  back_->setGeometry(kButtonGap, buttonTop, kButtonWidth, kButtonHeight);
  next_->setGeometry(kDesignPanelWidth - kButtonGap - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
  setFixedSize(kDesignPanelWidth, buttonTop + kButtonHeight + kButtonGap);
  back_->setEnabled(false);
  // The steps run the engine's code: a fault there is reported within the click.
  connect(back_, &QPushButton::clicked, this, guardedSlot([this] { goBack(); }));
  connect(next_, &QPushButton::clicked, this, guardedSlot([this] { goNext(); }));
}

TStepDialogForm::~TStepDialogForm() {
  // Steps go before the panel that may hold one of their panels.
  steps_.clear();
}

void TStepDialogForm::addStep(std::unique_ptr<AbstractDialogStep> step) {
  // Clearing Qt::Window makes the step a child widget instead of a separate window.
  step->setParent(this, step->windowFlags() & ~Qt::Window);
  step->hide();
  steps_.push_back(std::move(step));
  updateButtons();
}

bool TStepDialogForm::moveToStep(int j, bool fromButton) {
  if (j < 0 || j >= stepCount()) {
    return false;
  }
  // Moving to the current step again counts as backward.
  const bool forward = j > current_;
  // If the step refuses to leave, current_ and the layout stay as they were.
  if (current_ >= 0 && !steps_[static_cast<std::size_t>(current_)]->leaveStep(forward)) {
    return false;
  }
  current_ = j;
  AbstractDialogStep *s = steps_[static_cast<std::size_t>(j)].get();
  const QSize size = s->getStepSize();
  // For example, a panel 420 high and a step 500 high give dh = 80: the buttons move down 80 and
  // the window moves up 40, so it grows evenly about its centre.
  const int dh = size.height() - stepsPanel_->height();
  const int dw = size.width() - width();

  // Rearranged out of sight, so that the operator never sees a half-moved window.
  const bool freeze = fromButton && isVisible();
  if (freeze) {
    setUpdatesEnabled(false);
  }
  back_->move(back_->x(), back_->y() + dh);
  next_->move(next_->x() + dw, next_->y() + dh);
  setFixedSize(size.width(), height() + dh);
  stepsPanel_->resize(size.width(), size.height());
  move(x() - dw / 2, y() - dh / 2);
  if (freeze) {
    setUpdatesEnabled(true);
  }
  s->enterStep(stepsPanel_, forward);
  updateButtons();
  return true;
}

void TStepDialogForm::updateButtons() {
  // On the last step the Next button shows the finish label.
  next_->setText(current_ < stepCount() - 1 ? "Дальше >>" : "Закончить");
  back_->setEnabled(current_ > 0);
}

void TStepDialogForm::goBack() {
  moveToStep(current_ - 1);
}

void TStepDialogForm::goNext() {
  if (current_ < stepCount() - 1) {
    moveToStep(current_ + 1);
    return;
  }
  // The last step must agree to leave before the window closes; closingAllowed_ then skips the
  // confirmation.
  if (current_ >= 0 && steps_[static_cast<std::size_t>(current_)]->leaveStep(true)) {
    closingAllowed_ = true;
    close();
  }
}

void TStepDialogForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Centring and entering the first step happen only on the first show.
  if (shownOnce_) {
    return;
  }
  shownOnce_ = true;
  centreOnScreen(*this);
  if (current_ < 0 && stepCount() > 0) {
    moveToStep(0, false);
  }
}

void TStepDialogForm::closeEvent(QCloseEvent *event) {
  if (closingAllowed_ || askTwoButtons(prompt_, {"Подтвердите...", "Вы действительно хотите закрыть окно ?",
                                                 "Да", "Нет"}) == 1) {
    event->accept();
    return;
  }
  event->ignore();
}

void TStepDialogForm::keyPressEvent(QKeyEvent *event) {
  // Enter presses the focused button; other keys go to the default handling.
  if (!pressFocusedButtonOnEnter(*this, *event)) {
    QWidget::keyPressEvent(event);
  }
}

} // namespace zuf
