#pragma once
// Questions and messages to the operator go through this interface, so that
// unattended runs and tests answer them by script; the GUI layer puts a
// message box behind it.
#include <deque>
#include <string>
#include <vector>

namespace platform {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

struct PromptRequest {
  std::string caption;
  std::string text;
  PromptButtons buttons = PromptButtons::Ok;
  PromptIcon icon = PromptIcon::None;
  PromptAnswer defaultAnswer = PromptAnswer::Ok;
};

class Prompt {
public:
  virtual ~Prompt() = default;
  virtual PromptAnswer ask(const PromptRequest &request) = 0;
  // The system's exclamation beep (a fault the operator should hear).
  virtual void beep() {}
};

// Answers every question with its default button and writes the question's
// caption and text to standard error.
class UnattendedPrompt : public Prompt {
public:
  PromptAnswer ask(const PromptRequest &request) override;
};

// For tests: answers from a queue (default button once it is empty) and keeps
// every request.
class ScriptedPrompt : public Prompt {
public:
  PromptAnswer ask(const PromptRequest &request) override;
  void beep() override { ++beeps; }
  std::deque<PromptAnswer> answers;
  std::vector<PromptRequest> asked;
  int beeps = 0;
};

} // namespace platform
