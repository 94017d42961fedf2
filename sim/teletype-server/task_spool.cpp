#include "task_spool.h"

#include "platform/durable_file.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace teletype {
namespace {

// The number of "task-<digits>.txt", or 0 for any other name.
long taskNumber(const std::string &name) {
  constexpr std::string_view prefix = "task-", suffix = ".txt";
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return std::stol(digits);
}

} // namespace

TaskSpool::TaskSpool(std::filesystem::path dir, bool refuseAll)
    : dir_(std::move(dir)), refuseAll_(refuseAll) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    next_ = std::max(next_, taskNumber(it->path().filename().string()) + 1);
  }
}

bool TaskSpool::handle(const std::string &bytes) {
  if (refuseAll_ || bytes.rfind("AddTask\r\n", 0) != 0) {
    return false;
  }
  std::string_view text = bytes;
  if (!text.empty() && text.back() == '\0') {
    text.remove_suffix(1);
  }
  char name[32];
  std::snprintf(name, sizeof name, "task-%04ld.txt", next_);
  // A task appears at once and whole, and survives a crash once accepted.
  if (!platform::replaceFileDurably(dir_ / name, text)) {
    return false;
  }
  ++next_;
  return true;
}

} // namespace teletype
