// The formatting and parsing helpers give the same bytes under a
// comma-decimal locale as under "C".
#include "platform/c_locale.h"

#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// The whole process in the Russian locale, as the GUI toolkit leaves it.
class RussianLocale : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr)
        << "the ru_RU.UTF-8 locale is missing; scripts/setup installs it";
    // The premise: the C library itself now writes a decimal comma.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", 12.5);
    ASSERT_STREQ(buf, "12,50");
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(RussianLocale, FormattingKeepsThePointAndEnglishDates) {
  EXPECT_EQ(platform::formatC("=RecentParmA: %f", 0.1), "=RecentParmA: 0.100000");
  EXPECT_EQ(platform::formatC("A0 = %.2e\tK = %.1f", 1234.5, -0.25), "A0 = 1.23e+03\tK = -0.2");
  EXPECT_EQ(platform::formatC("%5.2f|%g|%d", 3.14159, 0.5, 1234567), " 3.14|0.5|1234567");
  // Longer than the small buffer inside.
  const std::string pad(300, 'x');
  EXPECT_EQ(platform::formatC("%s%.1f", pad.c_str(), 2.5), pad + "2.5");

  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = 8;
  t.tm_min = 5;
  t.tm_sec = 3;
  t.tm_wday = 0;
  EXPECT_EQ(platform::strftimeC("%B %d %Y - %H:%M:%S", t), "December 13 2026 - 08:05:03");
  EXPECT_EQ(platform::strftimeC("%a %b %m/%d/%y", t), "Sun Dec 12/13/26");

  // Other threads see the same.
  std::string fromThread;
  std::thread([&] { fromThread = platform::formatC("%.1f", 7.5); }).join();
  EXPECT_EQ(fromThread, "7.5");
  // And the process locale is left as it was.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 7.5);
  EXPECT_STREQ(buf, "7,5");
}

TEST_F(RussianLocale, ParsingTakesThePointOnly) {
  const std::pair<const char *, std::optional<double>> cases[] = {
      {"12.5", 12.5}, {" -3e2 ", -300.0}, {"+7", 7.0}, {".5", 0.5},  {"0", 0.0},
      {"12,5", {}},   {"", {}},           {"  ", {}},  {"1.5x", {}}, {"inf", {}},
      {"nan", {}},    {"+-1", {}},        {"--1", {}}, {"0x10", {}}, {"1e", {}},
  };
  for (const auto &[text, expected] : cases) {
    EXPECT_EQ(platform::parseDoubleC(text), expected) << '"' << text << '"';
  }
}

TEST_F(RussianLocale, ALeadingNumberEndsWhereAStreamWouldStop) {
  struct Case {
    const char *text;
    std::optional<double> value;
    std::size_t used;
  };
  const Case cases[] = {
      {"12.5\t7", 12.5, 4}, {"-3e2x", -300.0, 4}, {"+.5 ", 0.5, 3}, {"1e", 1.0, 1},  {"7,5", 7.0, 1},
      {"0x10", 0.0, 1},     {" 1", {}, 0},        {"+-1", {}, 0},   {"-inf", {}, 0}, {"nan", {}, 0},
      {".", {}, 0},         {"1e999", {}, 0},     {"", {}, 0},
  };
  for (const Case &c : cases) {
    std::size_t used = 0;
    EXPECT_EQ(platform::leadingNumberC(c.text, &used), c.value) << '"' << c.text << '"';
    EXPECT_EQ(used, c.used) << '"' << c.text << '"';
  }
}

TEST_F(RussianLocale, PinningPutsNumbersAndDatesBackToC) {
  platform::pinNumericAndTimeLocale();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f", 12.5);
  EXPECT_STREQ(buf, "12.50");
  EXPECT_EQ(std::strtod("12.5", nullptr), 12.5);
  std::tm t{};
  t.tm_mon = 0;
  char month[32];
  std::strftime(month, sizeof month, "%B", &t);
  EXPECT_STREQ(month, "January");
  // Texts stay in the user's character set.
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "ru_RU.UTF-8");
}

} // namespace
