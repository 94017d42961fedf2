#include "telegrams/text_format.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zuf;

TEST(TextFormat, ConversionsTable) {
  struct Case {
    std::string expected;
    std::string actual;
  } cases[] = {
      // A width pads with blanks, also when written with a leading 0.
      {"  5.0", formatText("%5.1f", {5.0})},
      {" 10", formatText("%03.0f", {10.0})},
      {"100", formatText("%03.0f", {100.0})},
      {" 7", formatText("%02d", {7})},
      {"7  |", formatText("%-3d|", {7})},
      // A precision on an integer gives leading zeros.
      {"6:07", formatText("%d:%.2d", {6, 7})},
      {"-05", formatText("%.2d", {-5})},
      {"123", formatText("%.2d", {123})},
      {"27612", formatText("%5d", {27612})},
      {"  612", formatText("%5d", {612})},
      // Halves round away from zero on the decimal digits, not to even.
      {"3", formatText("%.0f", {2.5})},
      {"-3", formatText("%.0f", {-2.5})},
      {"0.3", formatText("%.1f", {0.25})},
      {"  4", formatText("%3.0f", {3.5})},
      {"100.0", formatText("%.1f", {99.95})},
      {"0.1", formatText("%.1f", {0.05})},
      // A float that is just below the half stays below it.
      {"0.3", formatText("%.1f", {0.35f})},
      // No minus in front of a zero.
      {" 0.0", formatText("%4.1f", {-0.04})},
      {"-0.1", formatText("%4.1f", {-0.05})},
      {"  0", formatText("%3.0f", {-0.4})},
      {"-12.3", formatText("%5.1f", {-12.3})},
      {"1234567.89", formatText("%.2f", {1234567.891})},
      {"0.00", formatText("%f", {0.004})},
      {"100000000000000000000", formatText("%.0f", {1e20})},
      // Percent, texts and characters; widths count characters.
      {"    42 %", formatText("   %3.0f %%", {42.0})},
      {"  ТР|", formatText("%4s|", {"ТР"})},
      {"TTAA  05061 27612", formatText("TTAA  %.2d%.2d%c %5d", {5, 6, '1', 27612})},
      {"ab", formatText("%.2s", {"abc"})},
      {"5", formatText("%.0f", {5})},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.actual, c.expected);
  }
}

TEST(TextFormat, DigitPatternsPadWithZeros) {
  EXPECT_EQ(formatDigits(27612, "00000"), "27612");
  EXPECT_EQ(formatDigits(612, "00000"), "00612");
  EXPECT_EQ(formatDigits(5.4, "000"), "005");
  EXPECT_EQ(formatDigits(4.5, "00"), "05");
  EXPECT_EQ(formatDigits(359.6, "000"), "360");
  EXPECT_EQ(formatDigits(1234, "00"), "1234");
  EXPECT_EQ(formatDigits(-4.5, "00"), "-05");
  EXPECT_EQ(formatDigits(-0.2, "00"), "00");
}

TEST(TextFormat, PatternsThatDoNotFitTheirArgumentsAreRefused) {
  EXPECT_THROW(formatText("%d", {1.5}), std::invalid_argument);
  EXPECT_THROW(formatText("%d %d", {1}), std::invalid_argument);
  EXPECT_THROW(formatText("%5", {1}), std::invalid_argument);
  EXPECT_THROW(formatText("%x", {1}), std::invalid_argument);
  EXPECT_THROW(formatText("%f", {"x"}), std::invalid_argument);
  EXPECT_THROW(formatDigits(1, "0#0"), std::invalid_argument);
  EXPECT_EQ(formatText("no conversions", {}), "no conversions");
}
