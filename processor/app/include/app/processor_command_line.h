#pragma once
// The processor's command line as the station passes it: the first two words
// (runs of non-blank characters) count, the rest is ignored. Options of this
// program (words beginning with "--") are taken out before counting.
#include <string>
#include <vector>

namespace zuf {

struct ProcessorCommandLine {
  std::vector<std::string> options; // as given, e.g. "--unattended"
  std::vector<std::string> words;   // at most two
  bool has(const std::string &option) const;
};

// args without the program name.
ProcessorCommandLine splitProcessorCommandLine(const std::vector<std::string> &args);

} // namespace zuf
