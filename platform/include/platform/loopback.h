#pragma once
// Ports on the loopback interface.
#include <cstdint>

namespace platform {

// A port on 127.0.0.1 that nobody listened on a moment ago; 0 when none can be had.
uint16_t freeLoopbackPort();

} // namespace platform
