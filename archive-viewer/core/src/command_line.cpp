#include "arcdata/command_line.h"

namespace arcdata {

CommandLine parseCommandLine(const std::vector<std::string> &args) {
  CommandLine cl;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--screenshots") {
      if (i + 1 >= args.size()) {
        cl.error = "--screenshots needs a folder";
        return cl;
      }
      cl.screenshotDir = args[++i];
    } else if (a == "-h" || a == "--help") {
      cl.help = true;
    } else if (a == "--") {
      files.insert(files.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a.front() == '-') {
      cl.error = "unknown option " + a;
      return cl;
    } else {
      files.push_back(a);
    }
  }
  if (files.size() > 1) {
    cl.error = "only one file can be opened";
  } else if (files.size() == 1) {
    cl.file = files.front();
  }
  if (cl.screenshotDir && !cl.file) {
    cl.error = "--screenshots needs a file to open";
  }
  return cl;
}

} // namespace arcdata
