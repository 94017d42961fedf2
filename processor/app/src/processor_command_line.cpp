#include "app/processor_command_line.h"

#include <algorithm>
#include <sstream>

namespace zuf {

bool ProcessorCommandLine::has(const std::string &option) const {
  return std::find(options.begin(), options.end(), option) != options.end();
}

ProcessorCommandLine splitProcessorCommandLine(const std::vector<std::string> &args) {
  ProcessorCommandLine line;
  std::string rest;
  for (const std::string &a : args) {
    if (a.rfind("--", 0) == 0) {
      line.options.push_back(a);
    } else {
      rest += a + " ";
    }
  }
  // An argument holding a blank is two words, as on the station's single command line.
  std::istringstream in(rest);
  std::string word;
  while (line.words.size() < 2 && in >> word) {
    line.words.push_back(word);
  }
  return line;
}

} // namespace zuf
