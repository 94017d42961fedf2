#pragma once
// Walking UTF-8 text character by character. Widths in files and telegrams
// count characters (one byte each in code page 1251), not bytes.
#include <cstddef>
#include <string_view>

namespace platform {

// True for the bytes that continue a sequence (10xxxxxx).
constexpr bool isUtf8Continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

struct Utf8Char {
  char32_t cp = 0;        // the code point; the byte itself when not valid
  std::size_t length = 1; // bytes taken
  bool valid = false;     // false: a byte that starts no complete sequence
};

// How many bytes a sequence with this first byte has; 0 for a byte that
// cannot start one.
constexpr std::size_t utf8SequenceLength(unsigned char lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
}

// The character starting at byte `at` (which must be inside text).
Utf8Char utf8CharAt(std::string_view text, std::size_t at);

// How many characters text holds: every byte that does not continue a
// sequence starts one.
std::size_t utf8Length(std::string_view text);

// The byte offset where character n starts (text's size when it has no more
// than n characters): the first n characters are text.substr(0, offset).
std::size_t utf8Offset(std::string_view text, std::size_t n);

} // namespace platform
