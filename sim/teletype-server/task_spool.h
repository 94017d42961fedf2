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
  // Numbering goes on after the highest task already in dir, so a restarted
  // server never overwrites a task of an earlier run.
  explicit TaskSpool(std::filesystem::path dir, bool refuseAll = false);
  bool handle(const std::string &bytes);
  // The number the next accepted task gets.
  long nextNumber() const { return next_; }

private:
  std::filesystem::path dir_;
  bool refuseAll_;
  long next_ = 1;
};

} // namespace teletype
