#include "ui/telegram_text.h"

namespace zuf {
namespace {

// Blanks and control characters, as the text trimming of the old edit box took them.
std::string trimmed(const std::string &s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') {
    ++a;
  }
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') {
    --b;
  }
  return s.substr(a, b - a);
}

// Byte offset of the character after the first count characters; npos when
// the text is not longer than that.
std::size_t cutOffset(const std::string &s, std::size_t count) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == count) {
        return i;
      }
      ++chars;
    }
  }
  return std::string::npos;
}

} // namespace

std::vector<std::string> wrapTelegramLines(std::vector<std::string> lines, std::size_t width) {
  if (width == 0) {
    return lines;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t cut = cutOffset(lines[i], width);
    if (cut == std::string::npos) {
      continue;
    }
    std::string rest = trimmed(lines[i].substr(cut));
    lines[i] = trimmed(lines[i].substr(0, cut));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
  }
  return lines;
}

} // namespace zuf
