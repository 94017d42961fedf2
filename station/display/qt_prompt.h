#pragma once
// The operator's message boxes behind the prompt interface.
#include "platform/prompt.h"

class QWidget;

namespace station {

class QtPrompt : public platform::Prompt {
public:
  explicit QtPrompt(QWidget *parent = nullptr) : parent_(parent) {}
  platform::PromptAnswer ask(const platform::PromptRequest &request) override;
  void beep() override;
  void setParent(QWidget *parent) { parent_ = parent; }

private:
  QWidget *parent_;
};

// Unattended runs answer every question with its default, but a fault the
// operator should hear still sounds.
class UnattendedQtPrompt : public platform::UnattendedPrompt {
public:
  void beep() override;
};

} // namespace station
