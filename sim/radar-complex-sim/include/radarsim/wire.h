#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace radarsim {

using Bytes = std::vector<uint8_t>;

// Frames as the modules send them: 0x1B 0x80, data with 0x1B doubled,
// 0x1B 0x03, checksum of everything before it.
Bytes frame(const Bytes &data);

// Collects request bytes from the line and hands out complete frames.
class RequestAssembler {
public:
  struct Request {
    Bytes data;
    size_t wireBytes = 0;
    bool checksumOk = false;
  };
  void feed(const uint8_t *p, size_t n);
  // Takes the next complete frame, skipping noise before a start marker.
  bool next(Request &out);
  bool pending() const { return !bytes_.empty(); }

private:
  Bytes bytes_;
};

// Bytes as "1B 80 41" for traces and the requests a test has seen.
std::string hexText(const Bytes &bytes);

// Comma-separated numbers of an option ("5,0,5"), exactly `count` finite ones.
bool optionNumbers(const std::string &text, size_t count, std::vector<double> &out);

} // namespace radarsim
