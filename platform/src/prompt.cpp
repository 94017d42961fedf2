#include "platform/prompt.h"

#include <cstdio>

namespace platform {

PromptAnswer UnattendedPrompt::ask(const PromptRequest &request) {
  std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
  std::fflush(stderr);
  return request.defaultAnswer;
}

PromptAnswer ScriptedPrompt::ask(const PromptRequest &request) {
  asked.push_back(request);
  if (answers.empty()) {
    return request.defaultAnswer;
  }
  const PromptAnswer a = answers.front();
  answers.pop_front();
  return a;
}

} // namespace platform
