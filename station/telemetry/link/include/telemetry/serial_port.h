#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace telemetry {

// Line settings taken from a mode string; what is not named keeps the port's
// current value.
struct LineSettings {
  std::optional<int> baud;
  std::optional<char> parity; // 'n', 'e', 'o', 'm', 's'
  std::optional<int> dataBits;
  std::optional<int> stopBits; // 1 or 2 (1.5 is taken as 2)
};

// Parses the settings after a port name's colon in either form of the mode
// command: "9600,n,8,1" or "baud=9600 parity=n data=8 stop=1". Flow-control
// keys (xon=, octs=, odsr=, idsr=, dtr=, rts=, to=) are accepted and ignored,
// because the link switches all flow control off anyway.
std::optional<LineSettings> parseModeString(std::string_view text);

// Waits until the output queue of fd (a terminal, or a socket standing in for
// one) is empty; false when the deadline comes first.
bool drainOutput(int fd, std::chrono::steady_clock::time_point deadline);

// A serial device behind a non-blocking descriptor: raw, no flow control,
// time-outs done with poll().
class SerialPort {
public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort &) = delete;
  SerialPort &operator=(const SerialPort &) = delete;

  // The data line: read and write, exclusive, settings applied on top of the
  // port's current ones, raw, no flow or modem control. False on any failure
  // (the port is closed again then).
  bool openDataLine(const std::string &path, const LineSettings &settings);
  // A write-only line such as the line selector. A terminal is made raw at
  // its current speed; other devices are used as they are.
  bool openWriteOnly(const std::string &path);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  // Writes every byte and waits until they have left the driver, all within
  // totalMs. False on an error or time-out.
  bool write(const uint8_t *data, size_t size, int totalMs);
  void discardInput();

  using CompleteFn = std::function<bool(const uint8_t *, size_t)>;
  // Reads at most cap bytes. It ends when `complete` accepts what has come,
  // after intervalMs without a byte once the first has arrived, or after
  // totalMs in all. Returns the byte count, or -1 on an input/output error.
  long read(uint8_t *buf, size_t cap, int intervalMs, int totalMs, const CompleteFn &complete);

private:
  int fd_ = -1;
  bool exclusive_ = false;
};

} // namespace telemetry
