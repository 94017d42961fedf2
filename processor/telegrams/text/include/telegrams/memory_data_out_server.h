#pragma once
// The text sink that keeps a telegram's lines in memory.
#include "telegrams/telegramm_creator.h"

#include <string>
#include <string_view>
#include <vector>

namespace zuf {

// Keeps the lines in memory; the edit step takes them from here.
class MemoryDataOutServer : public DataOutServer {
public:
  DataOutServer &writeText(std::string_view text) override;
  DataOutServer &newLine() override;
  const std::vector<std::string> &lines() const { return lines_; }
  // The lines joined by "\n" (convenient for tests and the batch output).
  std::string text() const;

private:
  std::vector<std::string> lines_;
};

} // namespace zuf
