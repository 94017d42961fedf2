#include "panel_commands.h"

#include "station/strformat.h"

#include <algorithm>

namespace station {

std::optional<RangeFinderCommand> rangeButtonCommand(int button, int mode, uint8_t status, uint8_t coarse,
                                                     int step) {
  if (mode != 0 && mode != 2) {
    return std::nullopt;
  }
  const uint8_t extended = status & 0x80;
  int p1 = 0;
  int p2 = 0;
  switch (button) {
  case kRangeCloser:
    // Below count 0 the window falls back from the extended window to its top.
    if (coarse - step >= 0) {
      p1 = coarse - step;
      p2 = extended;
    } else {
      p1 = extended ? 253 : 0;
      p2 = 0;
    }
    break;
  case kRangeFarther:
    // Above 253 the window changes to the extended one.
    if (coarse + step < 254) {
      p1 = coarse + step;
      p2 = extended;
    } else {
      p1 = extended ? 253 : 0;
      p2 = 0x80;
    }
    break;
  case kRangeStart:
    p1 = 0;
    p2 = status;
    break;
  case kRangeEnd:
    p1 = 253;
    p2 = status;
    break;
  default:
    return std::nullopt;
  }
  if (mode == 0) {
    return RangeFinderCommand{20, uint8_t(p1), 0};
  }
  return RangeFinderCommand{21, uint8_t(p1), uint8_t(p2)};
}

std::string rangeStepText(int step) {
  return strprintf("%.1Lf", static_cast<long double>(step) * 0.6L);
}

std::string rangeTipText(uint8_t status, uint8_t coarse, uint16_t fine) {
  double d = (fine + 40.0 * coarse) * 0.015;
  const bool extended = (status & 0x80) != 0;
  if (extended) {
    d += 124.5;
  }
  std::string tip = strprintf("D=%.1f\nN=%d", d, int(coarse));
  if (extended) {
    tip += "(+208)";
  }
  return tip;
}

double rangeWindowStart(uint8_t status, uint8_t coarse) {
  return coarse * 0.6 + ((status & 0x80) ? 124.5 : 0.0);
}

int nextNudgeStep(int step) {
  const int half = step / 2;
  return half < 6 ? kNudgeStepStart : half;
}

std::string nudgeStepText(int step) {
  const long double degrees = step * 0.018L;
  return strprintf(degrees > 10 ? "%.0Lf" : "%.1Lf", degrees);
}

std::string receiverFrequencyText(int displayNumber) {
  return transmitterFrequencyText(displayNumber - 280);
}

std::string transmitterFrequencyText(int megahertz) {
  return strprintf("Fc=%1.3Lf", static_cast<long double>(megahertz) / 1000.0L);
}

int limitTransmitterMhz(int megahertz) {
  return std::clamp(megahertz, 1670, 1690);
}

int followingTransmitterMhz(int receiverDisplayNumber, int deviationMhz) {
  return receiverDisplayNumber - 280 + deviationMhz;
}

} // namespace station
