// ZufProcessorAcceptAll: what a station without a screen names as its
// processor. The station starts its processor with only a file base and a
// kind, so this stand-in adds "--accept-all" and becomes the ZufProcessor
// next to it: the telegram is made and archived and the program ends.
#include "platform/package_version.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv) {
  if (platform::printVersionIfAsked(argc, argv, "ZufProcessorAcceptAll")) {
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << "Использование: ZufProcessorAcceptAll БАЗА ВИД\n"
                 "  то же, что ZufProcessor --accept-all БАЗА ВИД: телеграмма делается и хранится\n"
                 "  рядом с полётом без окна; так станция без экрана называет свой обработчик.\n";
    return 0;
  }
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::cerr << "ZufProcessorAcceptAll: cannot find its own program: " << ec.message() << "\n";
    return 255;
  }
  const std::string processor = (self.parent_path() / "ZufProcessor").string();
  std::vector<std::string> words = {processor, "--accept-all"};
  words.insert(words.end(), argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<char *> args;
  for (std::string &w : words) {
    args.push_back(w.data());
  }
  args.push_back(nullptr);
  ::execv(processor.c_str(), args.data());
  std::cerr << "ZufProcessorAcceptAll: cannot start " << processor << ": " << std::strerror(errno) << "\n";
  return 255;
}
