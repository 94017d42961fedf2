// The teletype service's handler on any transaction: it refuses or spools,
// and a spooled task is exactly what came, without its terminating zero.
#include "task_spool.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path &spoolDir() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz-teletype-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(tmpl.data()));
  }();
  return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  std::error_code ec;
  std::filesystem::remove_all(spoolDir() / "s", ec);
  std::filesystem::create_directories(spoolDir() / "s");
  teletype::TaskSpool spool(spoolDir() / "s");
  const bool accepted = spool.handle(bytes);
  const std::filesystem::path task = spoolDir() / "s" / "task-0001.txt";
  if (accepted != (bytes.rfind("AddTask\r\n", 0) == 0) || accepted != std::filesystem::exists(task)) {
    std::abort();
  }
  if (accepted) {
    std::ifstream in(task, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string expected = bytes.back() == '\0' ? bytes.substr(0, bytes.size() - 1) : bytes;
    if (stored != expected) {
      std::abort();
    }
  }
  std::filesystem::remove_all(spoolDir() / "s", ec);
  return 0;
}
