/*
 * Sends a telegram's lines to a teletype server over a DDE conversation. It builds one AddTask
 * command text, connects with a bounded number of retries and executes the command. The result
 * reports whether the command was sent, whether the server could not be reached, or whether the
 * exchange failed or was cancelled.
 */
#include "ui/teletype_link.h"

#include "platform/codepage.h"
#include "platform/dde.h"

#include <thread>

namespace zuf {

// The command lines are: "AddTask"; the first telegram line, or an empty line if there is none;
// "1" for port index 0, otherwise "2"; "1" for rate index 1, otherwise "0"; then every line.
// Example: {"ZCZC"}, 0, 1 gives "AddTask\r\nZCZC\r\n1\r\n1\r\nZCZC\r\n", converted from UTF-8 to
// CP1251.
std::string buildAddTaskCommand(const std::vector<std::string> &lines, int portIndex, int rateIndex) {
  std::vector<std::string> command;
  command.push_back("AddTask");
  command.push_back(lines.empty() ? std::string() : lines.front());
  command.push_back(portIndex == 0 ? "1" : "2");
  command.push_back(rateIndex == 1 ? "1" : "0");
  command.insert(command.end(), lines.begin(), lines.end());
  std::string text;
  for (const std::string &l : command) {
    text += l;
    text += "\r\n";
  }
  return platform::utf8ToCp1251(text);
}

TeletypeSendResult sendToTeletype(const std::vector<std::string> &lines, int portIndex, int rateIndex,
                                  const TeletypeLinkTiming &timing, const std::atomic<bool> *cancelled) {
  // A null flag means the send is never cancelled.
  const auto stop = [cancelled] { return cancelled && cancelled->load(); };
  platform::dde::Client link;
  bool open = false;
  // Ends at the first successful connection, after connectAttempts tries, or on cancel; it waits
  // connectDelay only after a failed try.
  for (int attempt = 0; attempt < timing.connectAttempts && !open && !stop(); ++attempt) {
    open = link.connect(kTeletypeService, kTeletypeTopic);
    if (!open) {
      std::this_thread::sleep_for(timing.connectDelay);
    }
  }
  if (!open) {
    // Cancellation during connecting is reported as ExchangeFailed, not ServerUnavailable.
    return stop() ? TeletypeSendResult::ExchangeFailed : TeletypeSendResult::ServerUnavailable;
  }
  std::string command = buildAddTaskCommand(lines, portIndex, rateIndex);
  command.push_back('\0'); // one zero-terminated text, as the server expects it
  for (int attempt = 0; attempt < timing.executeAttempts && !stop(); ++attempt) {
    // Reconnects if an earlier try dropped the link; each failed try disconnects and waits
    // executeDelay before the next one.
    if (link.connected() || link.connect(kTeletypeService, kTeletypeTopic)) {
      if (link.execute(command, timing.replyTimeoutMs)) {
        link.disconnect();
        return TeletypeSendResult::Sent;
      }
      link.disconnect();
    }
    std::this_thread::sleep_for(timing.executeDelay);
  }
  return TeletypeSendResult::ExchangeFailed;
}

} // namespace zuf
