/*
 * Builds a fixed-size question box whose height follows the word-wrapped message. The first button
 * closes it with result 1; the second button, Escape and the close box all give 2. An empty second
 * caption leaves a single wide button.
 */
#include "ui/two_buttons_dialog_form.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace zuf {

TTwoButtonsDialogForm::TTwoButtonsDialogForm(QWidget *owner, int width, const QString &secondCaption,
                                             const QString &firstCaption, const QString &message,
                                             const QString &caption)
    : QDialog(owner), message_(new QLabel(this)), first_(new QPushButton(firstCaption, this)),
      second_(new QPushButton(secondCaption, this)) {
  setWindowTitle(caption);
  setFont(QFont("Arial", 10));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  // A negative width selects kDesignWidth.
  const int w = width < 0 ? kDesignWidth : width;
  message_->setText(message);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The label's height at this width, so a longer message makes the box taller.
  const int messageHeight = message_->heightForWidth(w);
  message_->setGeometry(0, 20, w, messageHeight);

  // The message starts at y 20, and the buttons start 20 pixels below its end. The box ends
  // kButtonDistance below the buttons' top; e.g. a message 40 high puts the buttons at 80.
  const int h = messageHeight + kButtonDistance + 40;
  const int buttonTop = h - kButtonDistance;
  if (secondCaption.isEmpty()) {
    second_->hide();
    // A single button is 80% of the width, starting at 10%.
    first_->setGeometry(w / 10, buttonTop, w * 8 / 10, kButtonHeight);
    first_->setDefault(true);
    first_->setFocus();
  } else {
    // Each button is 40% of the width, at 5% and 55%; e.g. with w 300 they sit at 15 and 165, each
    // 120 wide.
    first_->setGeometry(w / 20, buttonTop, w * 8 / 20, kButtonHeight);
    second_->setGeometry(w / 20 + w / 2, buttonTop, w * 8 / 20, kButtonHeight);
    // The cautious answer is the one that Enter and Escape give.
    second_->setDefault(true);
    second_->setFocus();
  }
  setFixedSize(w, h);

  connect(first_, &QPushButton::clicked, this, [this] { done(1); });
  connect(second_, &QPushButton::clicked, this, [this] { done(2); });
}

// Escape and the close box give 2, the same result as the second button.
void TTwoButtonsDialogForm::reject() {
  done(2);
}

} // namespace zuf
