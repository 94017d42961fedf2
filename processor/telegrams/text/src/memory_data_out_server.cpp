#include "telegrams/memory_data_out_server.h"

namespace zuf {

DataOutServer &MemoryDataOutServer::writeText(std::string_view text) {
  if (lines_.empty()) {
    lines_.emplace_back();
  }
  lines_.back() += text;
  return *this;
}

DataOutServer &MemoryDataOutServer::newLine() {
  lines_.emplace_back();
  return *this;
}

std::string MemoryDataOutServer::text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) {
      out += '\n';
    }
    out += lines_[i];
  }
  return out;
}

} // namespace zuf
