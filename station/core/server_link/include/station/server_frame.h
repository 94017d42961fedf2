#pragma once
// The radar server's frames: 128 bytes, each one text message in CP1251 that
// ends at its first zero byte. How a text reads depends on the sonde kind's
// Type: frequency messages for 0 and 1, value messages for 2.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace station {

inline constexpr std::size_t kServerFrameSize = 128;

// The message text: the bytes before the first zero, or all 128 bytes of a
// frame that has none.
std::string_view serverFrameText(std::span<const uint8_t, kServerFrameSize> frame);

struct ServerMessage {
  enum class Kind {
    Ignored,     // unknown name, a field missing or unreadable, or a Type outside 0..2
    Frequency,   // Type 0/1: channel character, reference and channel frequency (Hz)
    Temperature, // Type 2 "T1": value in °C
    Humidity,    // Type 2 "H1": value in %
    Coefficient, // Type 2 "CV": coefficient code and value
  };
  Kind kind = Kind::Ignored;
  char channel = 0;
  double reference = 0.0;
  double frequency = 0.0;
  double value = 0.0;
  std::string code;
};

// Reads a message text the way the sonde kind's Type says. Numbers are read
// in the "C" conventions whatever the process locale is. Anything that cannot
// be read in full (a missing number or word, a word that is not a number, a
// word longer than the 31 characters a field holds) gives Ignored, so no
// half-read value is ever used.
ServerMessage interpretServerMessage(std::string_view text, int sondeType);

// The message text as one work-log line: line breaks inside it would start
// lines the station never wrote, so they become blanks.
std::string serverMessageLogText(std::string_view text);

} // namespace station
