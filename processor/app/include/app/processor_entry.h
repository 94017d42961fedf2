#pragma once
// The window program: start-up, the command line's dispatch (a telegram run
// or the KN-4 header editor) and the message loop.
#include "app/processor_command_line.h"
#include "platform/prompt.h"

#include <filesystem>

namespace zuf {

// The process result: 0 after the message loop and after a command-line
// error, -1 when the record files cannot be read or the kind is unknown.
// "--unattended" answers every question with its default button and writes
// its caption and text to standard error.
// Opens the diagnostic log "zufLog.log" in dir (the current directory when
// empty) and sends the reports of faults in guarded code there.
void openDiagnostics(const std::filesystem::path &dir = {});
void closeDiagnostics();

// answers, when given, takes the place of the prompt the options choose (for tests).
int runProcessorWindows(int &argc, char **argv, const ProcessorCommandLine &line,
                        platform::Prompt *answers = nullptr);

} // namespace zuf
