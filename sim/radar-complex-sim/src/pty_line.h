#pragma once
#include <filesystem>
#include <string>

namespace radarsim {

// One pseudo-terminal pair. The simulator reads and writes the master; the
// station opens the slave through a symbolic link. The simulator keeps the
// slave open itself so the line survives the station closing and reopening it.
class PtyLine {
public:
  PtyLine() = default;
  ~PtyLine();
  PtyLine(const PtyLine &) = delete;
  PtyLine &operator=(const PtyLine &) = delete;

  // Creates the pair and the link; false with a reason in `error`.
  bool create(const std::filesystem::path &link, std::string &error);
  void removeLink();
  int master() const { return master_; }
  const std::string &slavePath() const { return slavePath_; }

private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::filesystem::path link_;
};

} // namespace radarsim
