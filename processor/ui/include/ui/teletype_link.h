#pragma once
// Handing a telegram to the teletype transmission server: one "AddTask"
// execute transaction on the link "TeletypePrintManager" / "SendTaskConversation".
#include <chrono>
#include <string>
#include <vector>

namespace zuf {

inline constexpr const char *kTeletypeService = "TeletypePrintManager";
inline constexpr const char *kTeletypeTopic = "SendTaskConversation";

// How often and how far apart the link is tried. The defaults are the
// operator's; tests shorten them.
struct TeletypeLinkTiming {
  int connectAttempts = 21;
  std::chrono::milliseconds connectDelay{500};
  int executeAttempts = 21;
  std::chrono::milliseconds executeDelay{100};
  int replyTimeoutMs = 5000;
};

enum class TeletypeSendResult { Sent, ServerUnavailable, ExchangeFailed };

// "AddTask", the first telegram line, the port number ("1" COM1, "2" COM2),
// "1" for 100 bit/s else "0", then every line; each followed by CRLF, in
// CP1251 (without the terminating zero the link adds).
std::string buildAddTaskCommand(const std::vector<std::string> &lines, int portIndex, int rateIndex);

// Opens the link, sends the command and closes the link.
TeletypeSendResult sendToTeletype(const std::vector<std::string> &lines, int portIndex, int rateIndex,
                                  const TeletypeLinkTiming &timing = {});

} // namespace zuf
