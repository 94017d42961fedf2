// Stand-in for the aerological processor: appends its argument vector to the
// file named by AERO_ARGV_LOG, one "[word]" a line after an "argc=N" line, and
// for a base path given as the first argument (after "--batch") the size of
// BASE.crd it found. "--batch BASE BUFR --archive" leaves BASE.bufr holding
// that size. With AERO_ARGV_PRODUCTS set it also archives what the processor
// would for the kind in the second argument, next to the base.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

int main(int argc, char **argv) {
  const char *log = std::getenv("AERO_ARGV_LOG");
  if (!log) {
    return 2;
  }
  std::string text = "argc=" + std::to_string(argc) + "\n";
  for (int i = 0; i < argc; ++i) {
    text += std::string("[") + argv[i] + "]\n";
  }
  const bool batch = argc > 2 && std::string(argv[1]) == "--batch";
  const std::string base = argc > 1 ? argv[batch ? 2 : 1] : "";
  struct stat st {};
  if (argc > 1 && ::stat((base + ".crd").c_str(), &st) == 0) {
    text += "crd=" + std::to_string(st.st_size) + "\n";
    if (batch && argc == 5 && std::string(argv[3]) == "BUFR" && std::string(argv[4]) == "--archive") {
      std::FILE *report = std::fopen((base + ".bufr").c_str(), "w");
      if (!report) {
        return 1;
      }
      std::fprintf(report, "crd=%lld\n", static_cast<long long>(st.st_size));
      std::fclose(report);
    }
  }
  if (std::getenv("AERO_ARGV_PRODUCTS") && argc > (batch ? 3 : 2)) {
    const std::string kind = argv[batch ? 3 : 2];
    std::vector<std::string> keys;
    if (kind == "PreGroundLayer") {
      keys = {"GLAYER"};
    } else if (kind == "KN4TelegrammAB") {
      keys = {"KN4", "SPoints"};
    }
    for (const std::string &key : keys) {
      std::ofstream(base + "." + key) << kind << "\n";
    }
  }
  // One write, so that a reader never sees half a record.
  std::FILE *f = std::fopen(log, "a");
  if (!f) {
    return 1;
  }
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return 0;
}
