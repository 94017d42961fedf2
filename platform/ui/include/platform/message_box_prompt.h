#pragma once
// The operator's questions and messages as message boxes.
#include "platform/prompt.h"

#include <QMessageBox>

class QWidget;

namespace platform {

QMessageBox::Icon messageBoxIcon(PromptIcon icon);
QMessageBox::StandardButtons messageBoxButtons(PromptButtons buttons);
QMessageBox::StandardButton messageBoxButton(PromptAnswer answer);
// The answer a box's result stands for; a box closed without a button of its
// own gives the request's default answer.
PromptAnswer promptAnswer(int result, const PromptRequest &request);

// A message box of the request's caption, text, icon and buttons, with the
// default answer's button as default; not shown.
QMessageBox *newMessageBox(const PromptRequest &request, QWidget *parent);

// Asks modally: ask() returns once the operator has answered.
class MessageBoxPrompt : public Prompt {
public:
  explicit MessageBoxPrompt(QWidget *parent = nullptr) : parent_(parent) {}
  PromptAnswer ask(const PromptRequest &request) override;
  void beep() override;
  void setParent(QWidget *parent) { parent_ = parent; }

private:
  QWidget *parent_;
};

// Unattended runs answer every question with its default, but a fault the
// operator should hear still sounds.
class UnattendedBeepingPrompt : public UnattendedPrompt {
public:
  void beep() override;
};

} // namespace platform
