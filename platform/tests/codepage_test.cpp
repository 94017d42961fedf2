/*
 * Checks the CP1251 conversions against the system's iconv for every high byte, then checks round
 * trips and the '?' put in place of text that has no form or is broken. It also checks the UTF-8
 * helpers that count, cut and decode by character.
 */
#include "platform/codepage.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// The system's iconv is an independent reference for the table.
std::string iconvConvert(const char *to, const char *from, const std::string &in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return "<no iconv>";
  }
  // Four output bytes per input byte, plus spare, is enough for UTF-8 made from a single-byte code
  // page. The result of iconv is not checked, so whatever was converted before a stop is returned.
  std::string out(in.size() * 4 + 4, '\0');
  char *src = const_cast<char *>(in.data());
  size_t srcLeft = in.size();
  char *dst = out.data();
  size_t dstLeft = out.size();
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // dstLeft is the part of the buffer iconv left unused, so this trims the output to the bytes it
  // wrote.
  out.resize(out.size() - dstLeft);
  return out;
}

TEST(Codepage, EveryByteMatchesTheSystemTable) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (b == 0x98) {
      continue; // unassigned in the code page
    }
    const std::string one(1, static_cast<char>(b));
    const std::string expected = iconvConvert("UTF-8", "CP1251", one);
    EXPECT_EQ(platform::cp1251ToUtf8(one), expected) << "byte " << b;
    EXPECT_EQ(platform::utf8ToCp1251(expected), one) << "byte " << b;
  }
}

TEST(Codepage, RoundTripsOperatorTextAndReplacesWhatHasNoForm) {
  const std::string text = "Закройте окно телеметрии! №5 «ОРЛЕНД-М»";
  EXPECT_EQ(platform::cp1251ToUtf8(platform::utf8ToCp1251(text)), text);
  EXPECT_EQ(platform::utf8ToCp1251("a\xE4\xB8\xAD"
                                   "b"),
            "a?b"); // CJK has no form
  EXPECT_EQ(platform::utf8ToCp1251("a\xFF"
                                   "b\xD0"),
            "a?b?"); // broken UTF-8
}

TEST(Codepage, CutOffSequenceAtTheEndIsOneUnknownCharacter) {
  // D0 9F is one letter and comes out as CF. E2 84 is a three-byte lead cut short, so it becomes a
  // single '?'.
  EXPECT_EQ(platform::utf8ToCp1251("\xD0\x9F\xE2\x84"), "\xCF?");
  EXPECT_EQ(platform::utf8ToCp1251("\xD0"
                                   "A\xD0\x9F"),
            "?A\xCF"); // a lead byte without its continuation
}

// Widths in files count characters: "Облако" is six wide, not twelve.
TEST(Utf8, CountsAndCutsByCharacters) {
  const std::string cloud = "Облако";
  EXPECT_EQ(platform::utf8Length(cloud), 6u);
  EXPECT_EQ(platform::utf8Length("8/5//"), 5u);
  // Each of these letters is two bytes, so the sixth letter starts at byte 10, and substr keeps
  // five letters.
  EXPECT_EQ(cloud.substr(0, platform::utf8Offset(cloud, 5)), "Облак");
  EXPECT_EQ(platform::utf8Offset(cloud, 6), cloud.size());
  // An index past the end gives the size of the string, not an error.
  EXPECT_EQ(platform::utf8Offset(cloud, 60), cloud.size());
  EXPECT_EQ(platform::utf8Offset("", 0), 0u);
}

TEST(Utf8, DecodesOneCharacterAndMarksBrokenBytes) {
  const std::string text = "a№\xE2\x82"; // '№' is E2 84 96, then a cut-off sequence
  const platform::Utf8Char a = platform::utf8CharAt(text, 0);
  EXPECT_TRUE(a.valid);
  EXPECT_EQ(a.cp, U'a');
  const platform::Utf8Char numero = platform::utf8CharAt(text, 1);
  EXPECT_TRUE(numero.valid);
  EXPECT_EQ(numero.cp, U'№');
  EXPECT_EQ(numero.length, 3u);
  // Index 4 is E2 with only one byte after it, so the raw byte comes back with length 1.
  const platform::Utf8Char broken = platform::utf8CharAt(text, 4);
  EXPECT_FALSE(broken.valid);
  EXPECT_EQ(broken.length, 1u);
  EXPECT_EQ(broken.cp, 0xE2u);
  // A continuation byte where a character should start is marked invalid.
  EXPECT_FALSE(platform::utf8CharAt("\x9F", 0).valid);
}

} // namespace
