#include "task_spool.h"

#include "platform/durable_file.h"

#include <cstdio>

namespace teletype {

bool TaskSpool::handle(const std::string &bytes) {
  if (refuseAll_ || bytes.rfind("AddTask\r\n", 0) != 0) {
    return false;
  }
  std::string_view text = bytes;
  if (!text.empty() && text.back() == '\0') {
    text.remove_suffix(1);
  }
  char name[32];
  std::snprintf(name, sizeof name, "task-%04d.txt", next_);
  // A task appears at once and whole, and survives a crash once accepted.
  if (!platform::replaceFileDurably(dir_ / name, text)) {
    return false;
  }
  ++next_;
  return true;
}

} // namespace teletype
