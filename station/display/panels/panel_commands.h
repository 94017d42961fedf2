#pragma once
// The commands and figures behind the panels' buttons and sliders, apart
// from the windows so that each rule can be checked alone.
#include <cstdint>
#include <optional>
#include <string>

namespace station {

// Range window buttons of the range panel.
enum RangeButton : int {
  kRangeCloser = 100,
  kRangeFarther = 101,
  kRangeStart = 102,
  kRangeEnd = 103,
  kRangeStepToggle = 104,
};

struct RangeFinderCommand {
  uint8_t kind = 0; // 20 test (МИД 11) or 21 work (МИД 13)
  uint8_t P1 = 0;
  uint8_t P2 = 0;
};

// The command a range window button sends in range finder mode `mode` (0
// test, 2 work) with the last record's status and coarse count; none in any
// other mode and for the step toggle.
std::optional<RangeFinderCommand> rangeButtonCommand(int button, int mode, uint8_t status, uint8_t coarse,
                                                     int step);
// The step toggle: 10 and 1 coarse counts, shown in km.
inline int toggledRangeStep(int step) {
  return step == 10 ? 1 : 10;
}
std::string rangeStepText(int step);

// The tip of the echo plot and the three window labels.
std::string rangeTipText(uint8_t status, uint8_t coarse, uint16_t fine);
double rangeWindowStart(uint8_t status, uint8_t coarse);

// Manual nudge step of the tracking panel, in angle codes.
inline constexpr int kNudgeStepStart = 1666;
int nextNudgeStep(int step);
std::string nudgeStepText(int step);

// Transceiver: a receiver display number N stands for N - 280 MHz.
inline constexpr int kReceiverCommitted = 1960;
inline constexpr int kTransmitterCommitted = 1680;
std::string receiverFrequencyText(int displayNumber);
// "Fc=..." for a transmitter frequency in MHz.
std::string transmitterFrequencyText(int megahertz);
// The transmitter display limited to the slider's 1670-1690 MHz.
int limitTransmitterMhz(int megahertz);
// The frequency the transmitter follows the receiver to: N - 280 + deviation.
int followingTransmitterMhz(int receiverDisplayNumber, int deviationMhz);
// Receiver tuning code of a display number (МПП 53).
inline uint16_t receiverChannelCode(int displayNumber) {
  return uint16_t(20 * displayNumber);
}

} // namespace station
