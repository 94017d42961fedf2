#pragma once
// Starting outside programs without a shell: an argument vector, never a
// command interpreter, so no text from settings can become shell syntax.
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// Splits a command line into words by the Windows rules: blanks separate words,
// double quotes group, 2n backslashes before a quote give n backslashes and a
// quote that toggles grouping, 2n+1 give n backslashes and a literal quote, and
// "" inside a group is a literal quote.
std::vector<std::string> splitCommandLine(std::string_view line);

// Starts argv[0] (looked up in PATH) without waiting. Empty on failure, with
// the reason in *error when given.
std::optional<pid_t> spawnProcess(const std::vector<std::string> &argv, std::string *error = nullptr);

// Starts argv and waits for it; its exit status, or empty when it could not
// be started (a signal gives 128 + the signal number).
std::optional<int> runProcess(const std::vector<std::string> &argv, std::string *error = nullptr);

// Sends SIGTERM, then SIGKILL after graceMs if it has not ended; reaps it.
void terminateProcess(pid_t pid, int graceMs = 2000);

// Reaps the child if it has ended; returns its exit status then.
std::optional<int> pollProcessExit(pid_t pid);

} // namespace platform
