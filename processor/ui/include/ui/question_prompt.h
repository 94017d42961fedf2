#pragma once
// Questions of the processor's steps. Every question goes through the prompt
// interface, so that tests and unattended runs answer by script; on screen the
// question box shows it with the step's own button captions.
#include "platform/prompt.h"

#include <string>

class QWidget;

namespace zuf {

struct TwoButtonsQuestion {
  std::string caption;
  std::string message;
  std::string firstButton;
  std::string secondButton; // empty: a one-button box
  int width = -1;
};

// 1 for the first button, 2 for the second (also Escape). Through a plain
// prompt the question is a Yes/No request whose default is No (the second
// button), or an OK message; Yes and OK count as the first button.
int askTwoButtons(platform::Prompt &prompt, const TwoButtonsQuestion &question);

// The prompt on screen: the question box for questions with one or two
// answers, a message box for the three-answer ones.
class TwoButtonsPrompt : public platform::Prompt {
public:
  explicit TwoButtonsPrompt(QWidget *owner = nullptr) : owner_(owner) {}
  platform::PromptAnswer ask(const platform::PromptRequest &request) override;
  int askButtons(const TwoButtonsQuestion &question);
  void setOwner(QWidget *owner) { owner_ = owner; }

private:
  QWidget *owner_;
};

} // namespace zuf
