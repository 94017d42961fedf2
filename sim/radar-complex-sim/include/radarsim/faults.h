#pragma once
#include "radarsim/wire.h"

#include <random>

namespace radarsim {

// Reply faults, each drawn with its own probability from one seeded
// generator so that a run can be repeated exactly.
struct FaultOptions {
  double corrupt = 0;     // one data byte flipped
  double badChecksum = 0; // checksum off by one
  double wrongEcho = 0;   // echo byte differs from the request (checksum right)
  double truncate = 0;    // frame cut short
  double garbage = 0;     // noise before the frame
  int slowBytesMs = 0;    // gap between reply bytes
};

class FaultInjector {
public:
  FaultInjector(const FaultOptions &options, unsigned seed) : options_(options), rng_(seed) {}
  // Turns reply data into the bytes put on the line; `applied` names the
  // faults used (for the trace).
  Bytes apply(Bytes data, std::string &applied);
  int slowBytesMs() const { return options_.slowBytesMs; }

private:
  bool draw(double p);
  FaultOptions options_;
  std::mt19937 rng_;
};

} // namespace radarsim
