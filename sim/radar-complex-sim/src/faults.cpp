#include "radarsim/faults.h"

#include <string>

namespace radarsim {

bool FaultInjector::draw(double p) {
  if (p <= 0) {
    return false;
  }
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p;
}

Bytes FaultInjector::apply(Bytes data, std::string &applied) {
  if (data.size() > 2 && draw(options_.wrongEcho)) {
    data[2] ^= 0x40;
    applied += " wrong-echo";
  }
  Bytes wire = frame(data);
  if (draw(options_.badChecksum)) {
    wire.back() = uint8_t(wire.back() + 1);
    applied += " bad-checksum";
  }
  if (draw(options_.corrupt)) {
    // Flip a data byte that is not part of an escape, and never into 0x1B,
    // so the frame stays a frame and only its checksum betrays it.
    for (int tries = 0; tries < 64; ++tries) {
      const size_t at = 2 + std::uniform_int_distribution<size_t>(0, wire.size() - 6)(rng_);
      const uint8_t mask = uint8_t(std::uniform_int_distribution<int>(1, 255)(rng_));
      const uint8_t flipped = wire[at] ^ mask;
      if (wire[at] != 0x1B && flipped != 0x1B) {
        wire[at] = flipped;
        applied += " corrupt";
        break;
      }
    }
  }
  if (draw(options_.truncate)) {
    const size_t keep = std::uniform_int_distribution<size_t>(1, wire.size() - 1)(rng_);
    wire.resize(keep);
    applied += " truncate";
  }
  if (draw(options_.garbage)) {
    const int n = std::uniform_int_distribution<int>(1, 8)(rng_);
    Bytes noise;
    for (int i = 0; i < n; ++i) {
      uint8_t b = uint8_t(std::uniform_int_distribution<int>(0, 255)(rng_));
      noise.push_back(b == 0x1B ? 0x5A : b);
    }
    wire.insert(wire.begin(), noise.begin(), noise.end());
    applied += " garbage";
  }
  return wire;
}

} // namespace radarsim
