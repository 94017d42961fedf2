#include "telegrams/wrap.h"

#include "platform/utf8.h"

namespace zuf {

namespace {

// Blanks in the sense of the edit box: every control character and the space.
std::string trimmed(const std::string &s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') {
    ++b;
  }
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') {
    --e;
  }
  return s.substr(b, e - b);
}

} // namespace

std::vector<std::string> wrapLines(std::vector<std::string> lines, std::size_t width) {
  if (width == 0) {
    return lines;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t cut = platform::utf8Offset(lines[i], width);
    if (cut >= lines[i].size()) {
      continue;
    }
    std::string rest = trimmed(lines[i].substr(cut));
    lines[i] = trimmed(lines[i].substr(0, cut));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
  }
  return lines;
}

} // namespace zuf
