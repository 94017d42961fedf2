#pragma once
// The pipeline of one telegram kind: the flight read from its record files,
// the creator and archivers of the kind, and the step dialog with its steps.
#include "platform/prompt.h"
#include "ui/step_dialog_form.h"

#include <memory>
#include <string>

namespace zuf {

struct TelegramPipeline {
  enum class Result { Ok, InputFiles, BadInput, UnknownKind };
  Result result = Result::Ok;
  std::string error; // BadInput: which value of which file
  // Holds the steps, which own the creators and archivers.
  std::unique_ptr<TStepDialogForm> dialog;
};

// The dialog's title for a kind and the launch date text; empty for an unknown kind.
std::string telegramTitle(const std::string &kind, const std::string &dateText);

// Reads base + ".crd", ".tu", ".info" and builds the kind's steps into a new
// step dialog (not shown yet). Questions of the steps go to prompt, which
// must outlive the dialog.
TelegramPipeline buildTelegramPipeline(const std::string &base, const std::string &kind,
                                       platform::Prompt &prompt);

} // namespace zuf
