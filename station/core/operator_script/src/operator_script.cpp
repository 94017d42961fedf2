/*
 * Turns the script text into a list of actions, or into one error that names the first bad line.
 * parseOperatorScript cuts the text at newlines and splits each line into words with words(). It
 * skips blank lines and lines whose first word starts with "#", and hands every other line to
 * parseLine. parseLine picks the action by its first word and checks the line's shape with number,
 * quantity, within and expectCount, which report a bad line by throwing LineError. The first error
 * empties the action list, so a script with any wrong line yields no actions.
 */
#include "station/operator_script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace station {
namespace {

// Splits a line into words; quoted words keep their blanks. False on an
// unterminated quote.
bool words(std::string_view line, std::vector<std::string> &out) {
  // Each pass of the outer loop skips space, tab and CR, then reads one word. Skipping CR means a
  // CRLF line end leaves no trailing word.
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
      ++i;
    }
    if (i >= line.size()) {
      break;
    }
    std::string word;
    // A backslash escapes only a quote or another backslash; before any other character it is kept
    // along with that character. A closing quote ends the word even with no blank after it, and ""
    // gives an empty word.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else {
          word += c;
        }
      }
      if (!closed) {
        return false;
      }
    } else {
      // Inside an unquoted word a quote is an ordinary character.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        word += line[i++];
      }
    }
    out.push_back(std::move(word));
  }
  return true;
}

// Succeeds only when strtod consumes the whole text and returns a finite value with no range
// error, so "12km" and "1e999" both give nothing. errno is cleared first because strtod sets it
// only on failure.
std::optional<double> number(const std::string &text) {
  if (text.empty()) {
    return std::nullopt;
  }
  char *end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno != 0 || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

// "X unit" with the unit's factor; empty when the unit is not one of them.
std::optional<double> quantity(const std::vector<std::string> &w, std::size_t at,
                               std::initializer_list<std::pair<const char *, double>> units) {
  // Needs both the amount and the unit word. Negative amounts fail, and units must match exactly:
  // "2 min" with min=60 gives 120, while "2 mins" gives nothing.
  if (at + 1 >= w.size()) {
    return std::nullopt;
  }
  const auto v = number(w[at]);
  if (!v || *v < 0) {
    return std::nullopt;
  }
  for (const auto &[name, factor] : units) {
    if (w[at + 1] == name) {
      return *v * factor;
    }
  }
  return std::nullopt;
}

// parseOperatorScript catches this and puts "line N: " in front of the text.
struct LineError {
  std::string text;
};

// Reads an optional "within S s" at w[at]; throws on anything else there.
double within(const std::vector<std::string> &w, std::size_t at) {
  // With no words left the default is 3600 s, the same as ScriptAction's. Otherwise the rest of
  // the line must be exactly "within S unit". quantity accepts zero, so zero is rejected here.
  if (at == w.size()) {
    return 3600;
  }
  if (w[at] != "within" || at + 3 != w.size()) {
    throw LineError{"unexpected \"" + w[at] + "\""};
  }
  const auto s = quantity(w, at + 1, {{"s", 1.0}, {"min", 60.0}});
  if (!s || *s <= 0) {
    throw LineError{"bad time after within"};
  }
  return *s;
}

void expectCount(const std::vector<std::string> &w, std::size_t n, const char *usage) {
  if (w.size() != n) {
    throw LineError{std::string("expected: ") + usage};
  }
}

// The caller never passes an empty word list.
ScriptAction parseLine(const std::vector<std::string> &w) {
  ScriptAction a;
  const std::string &verb = w[0];
  if (verb == "press" || verb == "tick" || verb == "clear" || verb == "screenshot") {
    // The usage string is a temporary that lives until the call returns, and expectCount copies it
    // into the error before then.
    expectCount(w, 2, (verb + " TEXT").c_str());
    a.verb = verb == "press"   ? ScriptVerb::Press
             : verb == "tick"  ? ScriptVerb::Tick
             : verb == "clear" ? ScriptVerb::Clear
                               : ScriptVerb::Screenshot;
    a.text = w[1];
    if (a.text.empty()) {
      throw LineError{"empty text"};
    }
  } else if (verb == "fill") {
    if (w.size() != 4 || w[2] != "=") {
      throw LineError{"expected: fill LABEL = VALUE"};
    }
    a.verb = ScriptVerb::Fill;
    a.text = w[1];
    a.value = w[3];
  } else if (verb == "next" || verb == "back" || verb == "finish" || verb == "cancel") {
    expectCount(w, 1, verb.c_str());
    a.verb = verb == "next"     ? ScriptVerb::Next
             : verb == "back"   ? ScriptVerb::Back
             : verb == "finish" ? ScriptVerb::Finish
                                : ScriptVerb::Cancel;
  } else if (verb == "answer") {
    // Only yes or no is accepted here; anything after it is left to within.
    if (w.size() < 2 || (w[1] != "yes" && w[1] != "no")) {
      throw LineError{"expected: answer yes|no"};
    }
    a.verb = ScriptVerb::Answer;
    a.yes = w[1] == "yes";
    a.withinSeconds = within(w, 2);
  } else if (verb == "wait") {
    // "wait rain" has only two words, so it fails here before its condition is named.
    if (w.size() < 3) {
      throw LineError{"expected: wait height|flight-time|log ..."};
    }
    if (w[1] == "height" || w[1] == "flight-time") {
      // The amount is w[3] and the unit w[4], and within starts at w[5]. For example, "wait height
      // > 12.5 km" gives 12500 m. A zero amount is accepted.
      if (w.size() < 5 || w[2] != ">") {
        throw LineError{"expected: wait " + w[1] + " > AMOUNT UNIT"};
      }
      const bool height = w[1] == "height";
      const auto v =
          height ? quantity(w, 3, {{"km", 1000.0}, {"m", 1.0}}) : quantity(w, 3, {{"s", 1.0}, {"min", 60.0}});
      if (!v) {
        throw LineError{height ? "bad height (X km or X m)" : "bad flight time (X s or X min)"};
      }
      a.verb = height ? ScriptVerb::WaitHeight : ScriptVerb::WaitFlightTime;
      a.number = *v;
      a.withinSeconds = within(w, 5);
    } else if (w[1] == "log") {
      a.verb = ScriptVerb::WaitLog;
      a.text = w[2];
      if (a.text.empty()) {
        throw LineError{"empty log text"};
      }
      a.withinSeconds = within(w, 3);
    } else {
      throw LineError{"unknown condition \"" + w[1] + "\""};
    }
  } else if (verb == "pause") {
    // Exactly three words are allowed, so a pause takes no within.
    expectCount(w, 3, "pause S s");
    const auto s = quantity(w, 1, {{"s", 1.0}, {"min", 60.0}});
    if (!s) {
      throw LineError{"bad time"};
    }
    a.verb = ScriptVerb::Pause;
    a.number = *s;
  } else if (verb == "exit") {
    // Without a code, number keeps its default of 0. A code must be a whole number from 0 to 255,
    // so "1.5" and "256" fail.
    a.verb = ScriptVerb::Exit;
    if (w.size() > 2) {
      throw LineError{"expected: exit [CODE]"};
    }
    if (w.size() == 2) {
      const auto code = number(w[1]);
      if (!code || *code < 0 || *code > 255 || *code != std::floor(*code)) {
        throw LineError{"bad exit code \"" + w[1] + "\""};
      }
      a.number = *code;
    }
  } else {
    throw LineError{"unknown action \"" + verb + "\""};
  }
  return a;
}

} // namespace

ParsedScript parseOperatorScript(std::string_view text) {
  ParsedScript script;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // The last line may lack a newline. A final "\n" adds no empty line, because pos then equals
    // the size.
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Only the first line loses this three-byte marker.
    if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) {
      line.remove_prefix(3);
    }
    std::vector<std::string> w;
    // Clearing the list means a partly read script is never returned.
    const auto fail = [&](const std::string &why) {
      script.actions.clear();
      script.error = "line " + std::to_string(lineNo) + ": " + why;
    };
    if (!words(line, w)) {
      fail("unterminated quote");
      return script;
    }
    // Quotes are already removed here, so a quoted first word starting with "#" also makes a
    // comment line.
    if (w.empty() || w[0].starts_with('#')) {
      continue;
    }
    try {
      ScriptAction a = parseLine(w);
      a.line = lineNo;
      // The echo keeps the line as written but drops trailing CR and spaces, so a CRLF line echoes
      // without its CR.
      a.source = std::string(line);
      while (!a.source.empty() && (a.source.back() == '\r' || a.source.back() == ' ')) {
        a.source.pop_back();
      }
      script.actions.push_back(std::move(a));
    } catch (const LineError &e) {
      fail(e.text);
      return script;
    }
  }
  return script;
}

} // namespace station
