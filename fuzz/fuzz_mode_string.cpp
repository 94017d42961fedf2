// The data line's mode string comes from the station's settings; any text
// must parse or be refused cleanly.
#include "telemetry/serial_port.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const auto s = telemetry::parseModeString(std::string_view(reinterpret_cast<const char *>(data), size));
  if (s && s->dataBits && (*s->dataBits < 5 || *s->dataBits > 8)) {
    std::abort();
  }
  return 0;
}
