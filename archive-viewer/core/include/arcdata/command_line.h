#pragma once
// flightarchive [FILE] | flightarchive --screenshots DIR FILE
#include <optional>
#include <string>
#include <vector>

namespace arcdata {

struct CommandLine {
  std::optional<std::string> file;          // opened at start
  std::optional<std::string> screenshotDir; // save every shown tab there and exit
  bool help = false;
  std::string error; // not empty: the arguments make no sense
};

// `args` without the program name.
CommandLine parseCommandLine(const std::vector<std::string> &args);

inline constexpr const char *kUsage =
    "usage: flightarchive [FILE]\n"
    "       flightarchive --screenshots DIR FILE\n"
    "       flightarchive --help | --version\n"
    "FILE is a flight's .TAE3, .TAE03, .tu or .crd file, or a .bufr file of soundings.\n";

} // namespace arcdata
