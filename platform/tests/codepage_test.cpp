#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// The system's iconv is an independent reference for the table.
std::string iconvConvert(const char *to, const char *from, const std::string &in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return "<no iconv>";
  }
  std::string out(in.size() * 4 + 4, '\0');
  char *src = const_cast<char *>(in.data());
  size_t srcLeft = in.size();
  char *dst = out.data();
  size_t dstLeft = out.size();
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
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

} // namespace
