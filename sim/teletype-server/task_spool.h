#pragma once
// The teletype service's verdict on one execute transaction: an "AddTask"
// (title, port, rate flag, lines; CP1251, each line ended by CRLF, a trailing
// zero allowed) is accepted and written whole to DIR/task-NNNN.txt exactly as
// received, without the zero; anything else is refused.
#include <filesystem>
#include <string>

namespace teletype {

class TaskSpool {
public:
  explicit TaskSpool(std::filesystem::path dir, bool refuseAll = false)
      : dir_(std::move(dir)), refuseAll_(refuseAll) {}
  bool handle(const std::string &bytes);
  int spooled() const { return next_ - 1; }

private:
  std::filesystem::path dir_;
  bool refuseAll_;
  int next_ = 1;
};

} // namespace teletype
