#include "platform/message_box_prompt.h"

#include <QApplication>
#include <QString>

#include <memory>

namespace platform {

QMessageBox::Icon messageBoxIcon(PromptIcon icon) {
  switch (icon) {
  case PromptIcon::Information:
    return QMessageBox::Information;
  case PromptIcon::Warning:
    return QMessageBox::Warning;
  case PromptIcon::Error:
    return QMessageBox::Critical;
  case PromptIcon::Question:
    return QMessageBox::Question;
  case PromptIcon::None:
    break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons messageBoxButtons(PromptButtons buttons) {
  switch (buttons) {
  case PromptButtons::Ok:
    return QMessageBox::Ok;
  case PromptButtons::OkCancel:
    return QMessageBox::Ok | QMessageBox::Cancel;
  case PromptButtons::YesNo:
    return QMessageBox::Yes | QMessageBox::No;
  case PromptButtons::YesNoCancel:
    return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  case PromptButtons::RetryCancel:
    return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton messageBoxButton(PromptAnswer answer) {
  switch (answer) {
  case PromptAnswer::Ok:
    return QMessageBox::Ok;
  case PromptAnswer::Cancel:
    return QMessageBox::Cancel;
  case PromptAnswer::Yes:
    return QMessageBox::Yes;
  case PromptAnswer::No:
    return QMessageBox::No;
  case PromptAnswer::Retry:
    return QMessageBox::Retry;
  }
  return QMessageBox::Ok;
}

PromptAnswer promptAnswer(int result, const PromptRequest &request) {
  for (const PromptAnswer a :
       {PromptAnswer::Ok, PromptAnswer::Cancel, PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Retry}) {
    if (result == messageBoxButton(a) && (messageBoxButtons(request.buttons) & messageBoxButton(a))) {
      return a;
    }
  }
  return request.defaultAnswer;
}

QMessageBox *newMessageBox(const PromptRequest &request, QWidget *parent) {
  auto *box =
      new QMessageBox(messageBoxIcon(request.icon), QString::fromStdString(request.caption),
                      QString::fromStdString(request.text), messageBoxButtons(request.buttons), parent);
  const QMessageBox::StandardButton preferred = messageBoxButton(request.defaultAnswer);
  if (messageBoxButtons(request.buttons) & preferred) {
    box->setDefaultButton(preferred);
  }
  return box;
}

PromptAnswer MessageBoxPrompt::ask(const PromptRequest &request) {
  const std::unique_ptr<QMessageBox> box(newMessageBox(request, parent_));
  return promptAnswer(box->exec(), request);
}

void MessageBoxPrompt::beep() {
  QApplication::beep();
}

void UnattendedBeepingPrompt::beep() {
  QApplication::beep();
}

} // namespace platform
