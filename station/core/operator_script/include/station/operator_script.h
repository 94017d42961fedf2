#pragma once
// The scripted operator's language: one action a line, blank lines and lines
// starting with "#" ignored. Texts with blanks go in double quotes (a quote
// inside as \", a backslash doubled). The actions:
//   press TEXT                 press a button (or show a tab) by its text
//   tick TEXT | clear TEXT     set or clear a check box by its text
//   fill LABEL = VALUE         fill the field that LABEL names
//   next | back | finish | cancel   the open wizard step's buttons
//   answer yes|no [within S s] answer the next question
//   wait height > X km|m [within S s]
//   wait flight-time > S s|min [within S s]
//   wait log TEXT [within S s] a new work-log line holding TEXT
//   pause S s                  let S seconds of wall time pass
//   screenshot FILE            a picture of the station window
//   exit [CODE]
// The ceiling of a wait is wall time; without "within" it is one hour.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace station {

enum class ScriptVerb {
  Press,
  Tick,
  Clear,
  Fill,
  Next,
  Back,
  Finish,
  Cancel,
  Answer,
  WaitHeight,
  WaitFlightTime,
  WaitLog,
  Pause,
  Screenshot,
  Exit,
};

struct ScriptAction {
  int line = 0;       // 1-based line of the script
  std::string source; // the line as written, for the echo
  ScriptVerb verb = ScriptVerb::Exit;
  std::string text;  // button, box or field label, log text, file
  std::string value; // fill: the value
  double number = 0; // height in metres, flight time or pause in seconds, exit code
  bool yes = false;  // answer
  double withinSeconds = 3600;
};

struct ParsedScript {
  std::vector<ScriptAction> actions;
  std::string error; // "line N: ..." when the script cannot be used
  bool ok() const { return error.empty(); }
};

ParsedScript parseOperatorScript(std::string_view text);

} // namespace station
