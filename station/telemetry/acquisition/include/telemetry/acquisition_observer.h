#pragma once
// What the acquisition thread tells the rest of the station. Every call comes
// on the acquisition thread; an implementation hands the news to the
// user-interface thread (queued) and returns at once. No window is touched
// from that thread.
#include <string_view>

namespace telemetry {

// The small caption-less window shown while the antenna turns over.
inline constexpr std::string_view kFlipOverNotice = "Переброс... Подождите немного";

class AcquisitionObserver {
public:
  virtual ~AcquisitionObserver() = default;
  // Once per cycle: the control panel refreshes its module lamps from the
  // link statistics.
  virtual void modulesRefresh() {}
  // After every phase (0..3): the parameter window redraws its values.
  virtual void phaseDone(int /*phase*/) {}
  // After each successful range poll: the range panel redraws.
  virtual void rangeRefresh() {}
  // The transceiver panel redraws its levels.
  virtual void transceiverRefresh() {}
  // The receiver was retuned; the display number is 1950 + channel.
  virtual void receiverTuned(int /*displayNumber*/) {}
  // The transmitter follows the receiver; 1670 + channel.
  virtual void transmitterTuned(int /*megahertz*/) {}
  // The flip-over notice appears and, after the pause, disappears.
  virtual void flipOverShown(std::string_view /*notice*/) {}
  virtual void flipOverHidden() {}
};

} // namespace telemetry
