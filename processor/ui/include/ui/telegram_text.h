#pragma once
// Telegram text as the edit step shows it.
#include <cstddef>
#include <string>
#include <vector>

namespace zuf {

inline constexpr std::size_t kTelegramLineWidth = 59;

// Cuts every line longer than width characters (UTF-8 characters, not bytes):
// the line keeps its first width characters, the rest becomes the next line,
// both with leading and trailing blanks trimmed; the new line is cut in its
// turn.
std::vector<std::string> wrapTelegramLines(std::vector<std::string> lines,
                                           std::size_t width = kTelegramLineWidth);

} // namespace zuf
