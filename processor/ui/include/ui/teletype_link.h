#pragma once
// Handing a telegram to the teletype transmission server: one "AddTask"
// execute transaction on the link "TeletypePrintManager" / "SendTaskConversation".
#include <atomic>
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

// Opens the link, sends the command and closes the link. Every attempt at the
// transaction has a link of its own: an attempt that timed out is abandoned
// with its link, so its late answer cannot pass for a later attempt's. Blocks
// for up to the attempts' sum; run it off the user-interface thread. A set
// *cancelled ends it early (reported as ExchangeFailed).
TeletypeSendResult sendToTeletype(const std::vector<std::string> &lines, int portIndex, int rateIndex,
                                  const TeletypeLinkTiming &timing = {},
                                  const std::atomic<bool> *cancelled = nullptr);

} // namespace zuf
