#include "arcview/message_box_prompt.h"

#include <QMessageBox>

namespace arcview {

platform::PromptAnswer MessageBoxPrompt::ask(const platform::PromptRequest &request) {
  using platform::PromptAnswer;
  using platform::PromptButtons;
  QMessageBox box(parent_);
  box.setWindowTitle(QString::fromStdString(request.caption));
  box.setText(QString::fromStdString(request.text));
  switch (request.icon) {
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
  case platform::PromptIcon::None:
    break;
  }
  struct Choice {
    PromptAnswer answer;
    QMessageBox::StandardButton button;
  };
  std::vector<Choice> choices;
  switch (request.buttons) {
  case PromptButtons::Ok:
    choices = {{PromptAnswer::Ok, QMessageBox::Ok}};
    break;
  case PromptButtons::OkCancel:
    choices = {{PromptAnswer::Ok, QMessageBox::Ok}, {PromptAnswer::Cancel, QMessageBox::Cancel}};
    break;
  case PromptButtons::YesNo:
    choices = {{PromptAnswer::Yes, QMessageBox::Yes}, {PromptAnswer::No, QMessageBox::No}};
    break;
  case PromptButtons::YesNoCancel:
    choices = {{PromptAnswer::Yes, QMessageBox::Yes},
               {PromptAnswer::No, QMessageBox::No},
               {PromptAnswer::Cancel, QMessageBox::Cancel}};
    break;
  case PromptButtons::RetryCancel:
    choices = {{PromptAnswer::Retry, QMessageBox::Retry}, {PromptAnswer::Cancel, QMessageBox::Cancel}};
    break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice &c : choices) {
    buttons |= c.button;
    if (c.answer == request.defaultAnswer) {
      box.setDefaultButton(c.button);
    }
  }
  box.setStandardButtons(buttons);
  const int result = box.exec();
  for (const Choice &c : choices) {
    if (result == c.button) {
      return c.answer;
    }
  }
  return request.defaultAnswer;
}

} // namespace arcview
