#pragma once
// The frames the server pushes: telemetry of the simulated sonde in the form
// its kind's decoder sends, and the faults that tests ask for.
#include "options.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace serversim {

inline constexpr std::size_t kFrameSize = 128;

struct Frame {
  std::array<uint8_t, kFrameSize> bytes{};
  // How it was made: "frame", "short", "open" (no terminator) or "garbage".
  std::string tag;
  std::string text; // the message text (empty for garbage)
};

// What the sonde measures at a moment of the server's run.
struct SondeReading {
  double temperature = 15.0; // °C
  double humidity = 65.0;    // %
};

class MessageSource {
public:
  explicit MessageSource(const ServerSimOptions &options);
  ~MessageSource();

  SondeReading reading(double secondsSinceStart) const;
  // Sent once a station has connected: the calibration coefficients of a
  // digital sonde (kind 2); nothing for the other kinds.
  std::vector<Frame> opening();
  // The next frame of the endless cycle, faults applied.
  Frame next(double secondsSinceStart);

  // The message texts of a reading without faults, in the cycle's order
  // (kinds 0 and 1: "1", "2", "H"; kind 2: "T1", "H1").
  std::vector<std::string> cycle(const SondeReading &reading) const;

private:
  Frame clean(const std::string &text, const char *tag) const;

  ServerSimOptions options_;
  struct Random;
  std::unique_ptr<Random> random_;
  std::unique_ptr<flightmodel::Flight> flight_;
  std::size_t position_ = 0;
};

} // namespace serversim
