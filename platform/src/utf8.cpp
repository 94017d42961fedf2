/*
 * Walks UTF-8 strings one character at a time. utf8CharAt decodes a single sequence and checks it.
 * utf8Length and utf8Offset only look at whether a byte is a continuation, so each byte that is
 * not one counts as a character start, without any validation.
 */
#include "platform/utf8.h"

namespace platform {

Utf8Char utf8CharAt(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t len = utf8SequenceLength(c);
  if (len == 0 || i + len > s.size()) {
    return {c, 1, false};
  }
  // The lead byte keeps 7 - len payload bits. For len 3 the mask is 0x7F >> 3 = 0x0F, so a lead
  // byte of E2 contributes 2.
  char32_t cp = len == 1 ? c : c & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if (!isUtf8Continuation(cc)) {
      return {c, 1, false};
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  return {cp, len, true};
}

std::size_t utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    n += !isUtf8Continuation(static_cast<unsigned char>(c));
  }
  return n;
}

std::size_t utf8Offset(std::string_view text, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isUtf8Continuation(static_cast<unsigned char>(text[i])) && seen++ == n) {
      return i;
    }
  }
  return text.size();
}

} // namespace platform
