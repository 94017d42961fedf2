#pragma once
// The version of the installed packages, the same in every program of the
// station, so that an operator can tell which build a station runs.
namespace platform {

// "0.1", or whatever version the build was configured with.
const char *packageVersion();

// When the first argument is "--version": prints "PROGRAM (aerostation)
// VERSION" on standard output and returns true; the caller then ends with 0.
bool printVersionIfAsked(int argc, char **argv, const char *program);

} // namespace platform
