#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace telemetry {

// What a window receives when its queued command has run: the platform's
// first application message number, first = identifier * 65536 + 1 (the low
// half 1 marks a link completion), second = the result code.
struct LinkMessage {
  static constexpr unsigned kUserMessage = 0x0400;
  unsigned message = kUserMessage;
  uint64_t first = 0;
  int64_t second = 0;

  static LinkMessage completion(uint32_t identifier, int result) {
    return {kUserMessage, (uint64_t(identifier) << 16) + 1, result};
  }
  bool isLinkCompletion() const { return message == kUserMessage && (first & 0xFFFF) == 1; }
  uint32_t identifier() const { return static_cast<uint32_t>(first >> 16); }
  int result() const { return static_cast<int>(second); }
};

// The receiver of completions. Its owner (a window) holds it by shared_ptr;
// commands hold only a weak reference, so a command whose owner has gone is
// dropped unexecuted. post() runs on the acquisition thread and must only
// hand the message over, never block on the receiving thread.
class LinkCompletionTarget {
public:
  virtual ~LinkCompletionTarget() = default;
  virtual void post(const LinkMessage &message) = 0;
};
using LinkTargetRef = std::weak_ptr<LinkCompletionTarget>;

// A target that keeps messages until its owner takes them.
class LinkMailbox : public LinkCompletionTarget {
public:
  void post(const LinkMessage &message) override;
  std::optional<LinkMessage> take();
  // Waits up to timeoutMs for a message.
  std::optional<LinkMessage> waitTake(int timeoutMs);
  size_t size() const;

private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<LinkMessage> messages_;
};

enum LinkCommandKind : uint8_t {
  kLinkEndOfBatch = 0,
  kLinkDriveParameter = 2,
  kLinkDriveOffsets = 3,
  kLinkReceiverCheckup = 10,
  kLinkReceiverStart = 11,
  kLinkZone = 12,
  kLinkTuneReceiver = 13,
  kLinkTransmitterFrequency = 14,
  kLinkRangeFinderTest = 20,
  kLinkRangeFinderWork = 21,
  kLinkTrackingTest = 30,
  kLinkTrackingWork = 31,
  kLinkTelemetryCheckup = 40,
  kLinkTelemetryStart = 41,
  kLinkAngles = 50,
  kLinkAfcCheckup = 60,
  kLinkAfcStart = 61,
};

// One queued command. For kind 14, P1, P2 and W hold one 32-bit frequency
// in kHz (P1 lowest); for kind 3, P1 (low) and P2 (high) hold the signed
// azimuth offset and W the signed elevation offset.
struct LinkCommand {
  uint8_t kind = 0;
  uint8_t attempts = 1;
  uint8_t P1 = 0;
  uint8_t P2 = 0;
  uint16_t W = 0;
  uint32_t identifier = 0;
  LinkTargetRef target;
};

} // namespace telemetry
