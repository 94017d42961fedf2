#include "qt_prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace station {
namespace {

QMessageBox::StandardButton toButton(platform::PromptAnswer a) {
  switch (a) {
  case platform::PromptAnswer::Ok:
    return QMessageBox::Ok;
  case platform::PromptAnswer::Cancel:
    return QMessageBox::Cancel;
  case platform::PromptAnswer::Yes:
    return QMessageBox::Yes;
  case platform::PromptAnswer::No:
    return QMessageBox::No;
  case platform::PromptAnswer::Retry:
    return QMessageBox::Retry;
  }
  return QMessageBox::Ok;
}

} // namespace

platform::PromptAnswer QtPrompt::ask(const platform::PromptRequest &r) {
  QMessageBox box(parent_);
  box.setWindowTitle(QString::fromStdString(r.caption));
  box.setText(QString::fromStdString(r.text));
  switch (r.icon) {
  case platform::PromptIcon::None:
    break;
  case platform::PromptIcon::Information:
    box.setIcon(QMessageBox::Information);
    break;
  case platform::PromptIcon::Warning:
    box.setIcon(QMessageBox::Warning);
    break;
  case platform::PromptIcon::Error:
    box.setIcon(QMessageBox::Critical);
    break;
  case platform::PromptIcon::Question:
    box.setIcon(QMessageBox::Question);
    break;
  }
  QMessageBox::StandardButtons buttons;
  switch (r.buttons) {
  case platform::PromptButtons::Ok:
    buttons = QMessageBox::Ok;
    break;
  case platform::PromptButtons::OkCancel:
    buttons = QMessageBox::Ok | QMessageBox::Cancel;
    break;
  case platform::PromptButtons::YesNo:
    buttons = QMessageBox::Yes | QMessageBox::No;
    break;
  case platform::PromptButtons::YesNoCancel:
    buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    break;
  case platform::PromptButtons::RetryCancel:
    buttons = QMessageBox::Retry | QMessageBox::Cancel;
    break;
  }
  box.setStandardButtons(buttons);
  box.setDefaultButton(toButton(r.defaultAnswer));
  switch (box.exec()) {
  case QMessageBox::Cancel:
    return platform::PromptAnswer::Cancel;
  case QMessageBox::Yes:
    return platform::PromptAnswer::Yes;
  case QMessageBox::No:
    return platform::PromptAnswer::No;
  case QMessageBox::Retry:
    return platform::PromptAnswer::Retry;
  default:
    return r.buttons == platform::PromptButtons::Ok ? platform::PromptAnswer::Ok : r.defaultAnswer;
  }
}

void QtPrompt::beep() {
  QApplication::beep();
}

void UnattendedQtPrompt::beep() {
  QApplication::beep();
}

} // namespace station
