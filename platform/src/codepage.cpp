/*
 * Converts between UTF-8 and code page 1251 one character at a time. Bytes below 0x80 pass through
 * unchanged, 0xC0..0xFF follow by arithmetic, and the 64 bytes between go through kHigh in both
 * directions. Encoding turns anything without a CP1251 byte, and any malformed UTF-8, into '?'.
 */
#include "platform/codepage.h"

#include "platform/utf8.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Unicode code points of bytes 0x80..0xBF; 0xC0..0xFF map to U+0410..U+044F.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char encodeOne(char32_t cp) {
  if (cp < 0x80) {
    return static_cast<char>(cp);
  }
  if (cp >= 0x0410 && cp <= 0x044F) {
    // Example: U+0416 gives 0xC0 + 6 = 0xC6, the inverse of cp1251ToUtf8's 0x0410 + (b - 0xC0).
    return static_cast<char>(0xC0 + (cp - 0x0410));
  }
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    // A linear search of the 64 entries. U+FFFD is excluded so that it becomes '?' instead of the
    // byte whose table entry holds it.
    if (kHigh[i] == cp && cp != 0xFFFD) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

} // namespace

// Writes cp as 1 to 4 bytes. Example: U+0416 is below 0x800, giving 0xC0|0x10 = 0xD0 and then
// 0x80|0x16 = 0x96.
void appendUtf8(std::string &out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string utf8ToCp1251(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    const Utf8Char ch = utf8CharAt(in, i);
    if (ch.valid) {
      out += encodeOne(ch.cp);
      i += ch.length;
      continue;
    }
    out += '?';
    // A sequence cut off by the end of the text is one unknown character.
    const std::size_t announced = utf8SequenceLength(static_cast<unsigned char>(in[i]));
    // Example: a text ending in a lone 0xD0 announces 2 bytes with only 1 left, so one '?' is
    // emitted and the loop stops, rather than emitting one '?' per leftover byte.
    if (announced != 0 && i + announced > in.size()) {
      break;
    }
    // Any other invalid byte is replaced on its own, and scanning resumes at the very next byte.
    ++i;
  }
  return out;
}

std::string cp1251ToUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size() * 2);
  for (char ch : in) {
    const auto b = static_cast<uint8_t>(ch);
    if (b < 0x80) {
      out += ch;
    } else if (b >= 0xC0) {
      appendUtf8(out, 0x0410 + (b - 0xC0));
    } else {
      appendUtf8(out, kHigh[b - 0x80]);
    }
  }
  return out;
}

} // namespace platform
