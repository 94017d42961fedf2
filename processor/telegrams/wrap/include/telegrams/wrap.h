#pragma once
// The edit step's line breaking of a generated telegram.
#include <cstddef>
#include <string>
#include <vector>

namespace zuf {

inline constexpr std::size_t kTelegramLineWidth = 59;

// Cuts every line longer than width characters (UTF-8 code points) after its
// first width characters; both halves lose their leading and trailing blanks
// and the rest becomes the next line, examined in its turn.
std::vector<std::string> wrapLines(std::vector<std::string> lines, std::size_t width = kTelegramLineWidth);

} // namespace zuf
