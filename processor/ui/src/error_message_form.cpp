/*
 * Builds a small, fixed-size, always-on-top error dialog. It shows the text next to the standard
 * critical icon, asks the user to report the error, and closes with its single OK button.
 * setMessage can replace the text after construction, and the dialog centres itself each time it
 * is shown.
 */
#include "ui/error_message_form.h"

#include "ui/window_placement.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace zuf {

TErrorMessageForm::TErrorMessageForm(const QString &message, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      message_(new QLabel(this)), ok_(new QPushButton("OK", this)) {
  setWindowTitle("Ошибка в работе АП.");
  setFixedSize(369, 133);
  auto *picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  picture->setGeometry(12, 12, 32, 32);
  message_->setObjectName("MessageLabel");
  // The label sits right of the 32-pixel icon and wraps long texts over its 58-pixel height.
  message_->setGeometry(56, 8, 305, 58);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  auto *plea = new QLabel("Пожалуйста сообщите разработчику о данной ошибке.", this);
  plea->setGeometry(8, 70, 353, 20);
  plea->setAlignment(Qt::AlignCenter);
  ok_->setGeometry(147, 98, 75, 27);
  ok_->setDefault(true);
  // OK ends the dialog through accept, so exec() returns QDialog::Accepted.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  setMessage(message);
}

void TErrorMessageForm::setMessage(const QString &message) {
  message_->setText(message);
}

QString TErrorMessageForm::message() const {
  return message_->text();
}

void TErrorMessageForm::showEvent(QShowEvent *event) {
  // Centring on every show, rather than once in the constructor, places the window again each time
  // it is reopened.
  centreOnScreen(*this);
  QDialog::showEvent(event);
}

} // namespace zuf
