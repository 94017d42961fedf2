#pragma once
// The check-up's automatic test of the radar modules: three rounds of one
// test command per module on the link's queue, then an end marker. Each
// completion sets its module's result line; the end marker ends the test.
#include "telemetry/link_command.h"

#include <array>
#include <cstdint>
#include <string>

namespace telemetry {

class SerialLink;

class CheckUpTest {
public:
  static constexpr int kFirstLine = 1010; // 1010..1015, one per module
  static constexpr int kLines = 6;
  static constexpr uint32_t kEndMarker = 1004;
  static constexpr int kRounds = 3;

  explicit CheckUpTest(uint32_t receiverType);

  // 18 with the АПЧ module (ReceiverType 0), else 15.
  int progressMaximum() const;
  // Lines back to "1." ... "5." and an empty sixth, progress to 0.
  void reset();
  // Queues the three rounds and the end marker. A command the link refuses
  // (closed) sets its line to the failure text at once.
  void queue(SerialLink &link, const LinkTargetRef &target);
  // A completion for this test: sets the line (or ends the test) and
  // advances the progress. False for a message that is not one of ours.
  bool complete(const LinkMessage &message);

  const std::string &line(int id) const { return lines_.at(static_cast<std::size_t>(id - kFirstLine)); }
  int progress() const { return progress_; }
  bool finished() const { return finished_; }
  bool hasAfcLine() const { return receiverType_ == 0; }

  static std::string lineText(int id, uint32_t receiverType, bool success);

private:
  uint32_t receiverType_;
  std::array<std::string, kLines> lines_;
  int progress_ = 0;
  bool finished_ = false;
};

} // namespace telemetry
