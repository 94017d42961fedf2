#pragma once
// libFuzzer keeps its inputs at a few kilobytes unless told otherwise, far
// below the files that hurt a reader (a 10 MB line, a 2 MB continuation). A
// reader's fuzz target therefore runs, unless its command line says
// otherwise, with inputs up to the reader's own size limit; the memory ceiling
// is raised to match, since the reader holds the whole file and its copies.
//
// Include from exactly one source of a target and call from its
// LLVMFuzzerInitialize.
#include <cstddef>
#include <string>
#include <vector>

namespace fuzzing {

inline int upToReaderLimit(int *argc, char ***argv, std::size_t limit) {
  static std::vector<std::string> added;
  static std::vector<char *> args;
  added = {"-max_len=" + std::to_string(limit), "-rss_limit_mb=" + std::to_string(2048 + 8 * (limit >> 20))};
  args.assign(*argv, *argv + *argc);
  // Right after the program's name: flags given on the command line come later and win.
  std::size_t at = args.empty() ? 0 : 1;
  for (std::string &flag : added) {
    args.insert(args.begin() + static_cast<std::ptrdiff_t>(at++), flag.data());
  }
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size() - 1);
  *argv = args.data();
  return 0;
}

} // namespace fuzzing
