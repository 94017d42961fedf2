/*
 * Asks two-button questions through a Prompt. A TwoButtonsPrompt shows the program's own
 * two-button dialog; any other prompt gets the question mapped onto its standard buttons. Answers
 * come back as 1 for the first button and 2 for the second. TwoButtonsPrompt also serves standard
 * requests by putting their captions on the same dialog, except Yes/No/Cancel, which goes to a
 * message box.
 */
#include "ui/question_prompt.h"

#include "platform/message_box_prompt.h"
#include "ui/two_buttons_dialog_form.h"

namespace zuf {
namespace {

using platform::PromptAnswer;
using platform::PromptButtons;

struct Captions {
  const char *first;
  const char *second;
  PromptAnswer firstAnswer;
  PromptAnswer secondAnswer;
};

Captions captionsFor(PromptButtons buttons) {
  switch (buttons) {
  case PromptButtons::Ok:
    return {"OK", "", PromptAnswer::Ok, PromptAnswer::Ok};
  case PromptButtons::OkCancel:
    return {"OK", "Отмена", PromptAnswer::Ok, PromptAnswer::Cancel};
  case PromptButtons::YesNo:
  // Yes/No/Cancel shares the Yes/No captions, though ask sends that case to a message box before
  // reaching here.
  case PromptButtons::YesNoCancel:
    return {"Да", "Нет", PromptAnswer::Yes, PromptAnswer::No};
  case PromptButtons::RetryCancel:
    return {"Повторить", "Отмена", PromptAnswer::Retry, PromptAnswer::Cancel};
  }
  // An enum value outside the cases falls back to a single OK.
  return {"OK", "", PromptAnswer::Ok, PromptAnswer::Ok};
}

} // namespace

int askTwoButtons(platform::Prompt &prompt, const TwoButtonsQuestion &question) {
  if (auto *onScreen = dynamic_cast<TwoButtonsPrompt *>(&prompt)) {
    return onScreen->askButtons(question);
  }
  platform::PromptRequest request;
  request.caption = question.caption;
  request.text = question.message;
  // An empty second caption means a one-button notice: the answer is 1 whatever the prompt
  // returns.
  if (question.secondButton.empty()) {
    request.buttons = PromptButtons::Ok;
    request.defaultAnswer = PromptAnswer::Ok;
    prompt.ask(request);
    return 1;
  }
  request.buttons = PromptButtons::YesNo;
  request.icon = platform::PromptIcon::Question;
  request.defaultAnswer = PromptAnswer::No;
  const PromptAnswer a = prompt.ask(request);
  // Yes, OK or Retry counts as the first button; anything else, such as No or Cancel, counts as
  // the second.
  return a == PromptAnswer::Yes || a == PromptAnswer::Ok || a == PromptAnswer::Retry ? 1 : 2;
}

int TwoButtonsPrompt::askButtons(const TwoButtonsQuestion &q) {
  TTwoButtonsDialogForm form(owner_, q.width, QString::fromStdString(q.secondButton),
                             QString::fromStdString(q.firstButton), QString::fromStdString(q.message),
                             QString::fromStdString(q.caption));
  // The dialog takes the second caption before the first. An exec result of 1 maps to 1, and any
  // other result, closing the window included, maps to 2.
  return form.exec() == 1 ? 1 : 2;
}

platform::PromptAnswer TwoButtonsPrompt::ask(const platform::PromptRequest &request) {
  // Three answers do not fit two buttons, so this case uses a standard message box.
  if (request.buttons == PromptButtons::YesNoCancel) {
    return platform::MessageBoxPrompt(owner_).ask(request);
  }
  const Captions c = captionsFor(request.buttons);
  const int answer = askButtons({request.caption, request.text, c.first, c.second, -1});
  // The answer maps back through the captions: for OkCancel, 1 gives Ok and 2 gives Cancel.
  return answer == 1 ? c.firstAnswer : c.secondAnswer;
}

} // namespace zuf
