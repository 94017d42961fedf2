// The scripted operator's language: what each line means and how a wrong line
// is named.
#include "station/operator_script.h"

#include <gtest/gtest.h>

using namespace station;

namespace {

TEST(OperatorScript, ReadsEveryActionWithItsLine) {
  const ParsedScript s = parseOperatorScript("\xEF\xBB\xBF# power on\r\n"
                                             "press \"Вкл. РЛК\"\r\n"
                                             "\n"
                                             "tick Автопуск\n"
                                             "clear \"a \\\"quoted\\\" \\\\ box\"\n"
                                             "fill \"Номер зонда\" = \"12 34\"\n"
                                             "next\nback\nfinish\ncancel\n"
                                             "answer yes\nanswer no within 5 min\n"
                                             "wait height > 12.5 km\n"
                                             "wait height > 300 m within 2 min\n"
                                             "wait flight-time > 10 min\n"
                                             "wait log \"Flight started\" within 90 s\n"
                                             "pause 2 s\n"
                                             "screenshot shots/a.png\n"
                                             "exit\nexit 3");
  ASSERT_TRUE(s.ok()) << s.error;
  // Eighteen lines give actions. The marker and comment line and the blank line give none.
  ASSERT_EQ(s.actions.size(), 18u);
  const auto &a = s.actions;
  EXPECT_EQ(a[0].verb, ScriptVerb::Press);
  EXPECT_EQ(a[0].text, "Вкл. РЛК");
  EXPECT_EQ(a[0].line, 2);
  EXPECT_EQ(a[0].source, "press \"Вкл. РЛК\"");
  EXPECT_EQ(a[1].verb, ScriptVerb::Tick);
  EXPECT_EQ(a[1].line, 4);
  // The C++ literal turns into the script's escapes, and the parser then removes those escapes.
  EXPECT_EQ(a[2].text, "a \"quoted\" \\ box");
  EXPECT_EQ(a[3].verb, ScriptVerb::Fill);
  EXPECT_EQ(a[3].text, "Номер зонда");
  EXPECT_EQ(a[3].value, "12 34");
  EXPECT_EQ(a[4].verb, ScriptVerb::Next);
  EXPECT_EQ(a[7].verb, ScriptVerb::Cancel);
  EXPECT_TRUE(a[8].yes);
  EXPECT_FALSE(a[9].yes);
  // The script says "within 5 min", which is 5 × 60 = 300 seconds.
  EXPECT_DOUBLE_EQ(a[9].withinSeconds, 300);
  EXPECT_EQ(a[10].verb, ScriptVerb::WaitHeight);
  // 12.5 km is 12500 m, and with no within the ceiling is 3600 s.
  EXPECT_DOUBLE_EQ(a[10].number, 12500);
  EXPECT_DOUBLE_EQ(a[10].withinSeconds, 3600);
  EXPECT_DOUBLE_EQ(a[11].number, 300);
  EXPECT_DOUBLE_EQ(a[11].withinSeconds, 120);
  EXPECT_EQ(a[12].verb, ScriptVerb::WaitFlightTime);
  EXPECT_DOUBLE_EQ(a[12].number, 600);
  EXPECT_EQ(a[13].text, "Flight started");
  EXPECT_DOUBLE_EQ(a[13].withinSeconds, 90);
  EXPECT_EQ(a[14].verb, ScriptVerb::Pause);
  EXPECT_EQ(a[15].text, "shots/a.png");
  // A bare exit keeps code 0, and "exit 3" gives 3.
  EXPECT_DOUBLE_EQ(a[16].number, 0);
  EXPECT_DOUBLE_EQ(a[17].number, 3);
}

// Each case pairs a script with the exact error it must produce.
TEST(OperatorScript, AWrongLineIsNamedAndNothingRuns) {
  const std::pair<const char *, const char *> cases[] = {
      {"next\njump", "line 2: unknown action \"jump\""},
      {"press", "line 1: expected: press TEXT"},
      {"press a b", "line 1: expected: press TEXT"},
      {"press \"open", "line 1: unterminated quote"},
      {"fill a 5", "line 1: expected: fill LABEL = VALUE"},
      {"answer maybe", "line 1: expected: answer yes|no"},
      {"\n\nwait height > 12 furlongs", "line 3: bad height (X km or X m)"},
      {"wait height 12 km", "line 1: expected: wait height > AMOUNT UNIT"},
      {"wait height > -1 km", "line 1: bad height (X km or X m)"},
      {"wait flight-time > 5 km", "line 1: bad flight time (X s or X min)"},
      {"wait log x within 0 s", "line 1: bad time after within"},
      {"wait log x after 5 s", "line 1: unexpected \"after\""},
      {"wait rain", "line 1: expected: wait height|flight-time|log ..."},
      {"wait rain now", "line 1: unknown condition \"rain\""},
      {"exit 1.5", "line 1: bad exit code \"1.5\""},
      {"next now", "line 1: expected: next"},
  };
  for (const auto &[text, error] : cases) {
    const ParsedScript s = parseOperatorScript(text);
    EXPECT_EQ(s.error, error) << text;
    // A failed script leaves no partial list, even when earlier lines parsed correctly.
    EXPECT_TRUE(s.actions.empty()) << text;
  }
}

} // namespace
