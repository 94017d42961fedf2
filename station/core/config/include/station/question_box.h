#pragma once
// Questions asked from a running timer. The recording timer must keep its
// period while the operator thinks, so the question returns at once and the
// answer arrives later through a callback, on the same thread.
#include "platform/prompt.h"

#include <functional>

namespace station {

class QuestionBox {
public:
  using Answered = std::function<void(platform::PromptAnswer)>;
  virtual ~QuestionBox() = default;
  // Shows the question; `answered` runs once with the operator's answer, or
  // never when the box is destroyed unanswered.
  virtual void ask(const platform::PromptRequest &request, Answered answered) = 0;
};

// For prompts that answer without waiting for anyone (unattended runs,
// scripts): the answer is given before ask() returns.
class PromptQuestionBox : public QuestionBox {
public:
  explicit PromptQuestionBox(platform::Prompt &prompt) : prompt_(prompt) {}
  void ask(const platform::PromptRequest &request, Answered answered) override {
    const platform::PromptAnswer answer = prompt_.ask(request);
    if (answered) {
      answered(answer);
    }
  }

private:
  platform::Prompt &prompt_;
};

} // namespace station
