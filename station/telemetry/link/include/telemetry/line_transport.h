#pragma once
// What the serial link talks through: the data line to whichever module the
// line selector has connected, and the selector itself. On a station these
// are two serial ports (SerialLineTransport); the station's tests may put the
// radar complex model behind the same bytes in their own process.
#include "telemetry/serial_port.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace telemetry {

class LineTransport {
public:
  using CompleteFn = std::function<bool(const uint8_t *, size_t)>;

  virtual ~LineTransport() = default;
  // Writes to the line selector; false on an error or when totalMs runs out.
  virtual bool writeSelector(const uint8_t *data, size_t size, int totalMs) = 0;
  // Drops what has come in on the data line and has not been read.
  virtual void discardInput() = 0;
  // Writes every byte to the data line within totalMs; false otherwise.
  virtual bool write(const uint8_t *data, size_t size, int totalMs) = 0;
  // Reads at most cap bytes from the data line. It ends when `complete`
  // accepts what has come, after intervalMs without a byte once the first has
  // arrived, or after totalMs in all. The byte count, or -1 on an
  // input/output error.
  virtual long read(uint8_t *buf, size_t cap, int intervalMs, int totalMs, const CompleteFn &complete) = 0;
};

// The station's two serial ports.
class SerialLineTransport : public LineTransport {
public:
  // The data line with these settings; false when it cannot be opened or set.
  bool openDataLine(const std::string &path, const LineSettings &settings) {
    return data_.openDataLine(path, settings);
  }
  // The selector, write-only; the data line stays open when this fails.
  bool openSelector(const std::string &path) { return selector_.openWriteOnly(path); }

  bool writeSelector(const uint8_t *data, size_t size, int totalMs) override {
    return selector_.write(data, size, totalMs);
  }
  void discardInput() override { data_.discardInput(); }
  bool write(const uint8_t *data, size_t size, int totalMs) override {
    return data_.write(data, size, totalMs);
  }
  long read(uint8_t *buf, size_t cap, int intervalMs, int totalMs, const CompleteFn &complete) override {
    return data_.read(buf, cap, intervalMs, totalMs, complete);
  }

private:
  SerialPort data_;
  SerialPort selector_;
};

} // namespace telemetry
