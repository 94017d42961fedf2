// The edit step's 59-character line breaking.
#include "telegrams/wrap.h"

#include <gtest/gtest.h>

using namespace zuf;

namespace {
// A part line: the 17-character TT group line and n groups of six characters, closed by "=".
std::string partLine(int groups) {
  std::string s = "TTAA  05063 27612";
  for (int k = 0; k < groups; ++k) {
    s += " " + std::to_string(10000 + k);
  }
  return s + "=";
}
} // namespace

TEST(Wrap, PartLinesBreakAfterSevenAndThenTenGroups) {
  const auto lines = wrapLines({partLine(20), "next"});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "TTAA  05063 27612 10000 10001 10002 10003 10004 10005 10006");
  EXPECT_EQ(lines[1], "10007 10008 10009 10010 10011 10012 10013 10014 10015 10016");
  EXPECT_EQ(lines[2], "10017 10018 10019=");
  EXPECT_EQ(lines[3], "next");
}

TEST(Wrap, ClosingSignAloneAfterAFullLine) {
  const auto lines = wrapLines({partLine(7)});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 59u);
  EXPECT_EQ(lines[1], "=");
  EXPECT_EQ(wrapLines({partLine(6)}), std::vector<std::string>{partLine(6)});
}

TEST(Wrap, CountsCharactersNotBytesAndKeepsShortLines) {
  std::string text;
  for (int k = 0; k < 60; ++k) {
    text += "Ж";
  }
  const auto lines = wrapLines({text, "", "  short  "});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), 59u * 2);
  EXPECT_EQ(lines[1], "Ж");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "  short  "); // only long lines are trimmed
}
