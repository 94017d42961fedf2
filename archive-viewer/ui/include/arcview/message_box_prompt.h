#pragma once
// The operator's messages as message boxes over the viewer's window.
#include "platform/prompt.h"

class QWidget;

namespace arcview {

class MessageBoxPrompt : public platform::Prompt {
public:
  explicit MessageBoxPrompt(QWidget *parent) : parent_(parent) {}
  platform::PromptAnswer ask(const platform::PromptRequest &request) override;

private:
  QWidget *parent_;
};

} // namespace arcview
