// Stand-in for the aerological processor: appends its argument vector to the
// file named by AERO_ARGV_LOG, one "[word]" a line after an "argc=N" line, and
// for a base path given as the first argument the size of BASE.crd it found.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

int main(int argc, char **argv) {
  const char *log = std::getenv("AERO_ARGV_LOG");
  if (!log) {
    return 2;
  }
  std::string text = "argc=" + std::to_string(argc) + "\n";
  for (int i = 0; i < argc; ++i) {
    text += std::string("[") + argv[i] + "]\n";
  }
  struct stat st {};
  if (argc > 1 && ::stat((std::string(argv[1]) + ".crd").c_str(), &st) == 0) {
    text += "crd=" + std::to_string(st.st_size) + "\n";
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
