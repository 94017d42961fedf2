// Any bytes on the data line must decode to a clear result, never past the
// buffer, and a decoded frame must agree with the completeness scan.
#include "telemetry/link_frame.h"

#include <array>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > telemetry::kLinkBufferSize) {
    size = telemetry::kLinkBufferSize;
  }
  std::array<uint8_t, telemetry::kLinkBufferSize> out{};
  size_t length = 0;
  const int result = telemetry::decodeReply({data, size}, out, length);
  const telemetry::FrameInfo info = telemetry::scanReply({data, size});
  if (result == 0) {
    if (info.scan != telemetry::FrameScan::Complete || !info.checksumOk || info.dataLength != length ||
        info.frameLength > size || length + 5 > info.frameLength) {
      std::abort();
    }
    // Encoding the decoded data gives back the frame that was received.
    std::array<uint8_t, telemetry::kLinkBufferSize> again{};
    const size_t n = telemetry::encodeRequest({out.data(), length}, again);
    if (n != 0 && (n != info.frameLength || !std::equal(again.begin(), again.begin() + n, data))) {
      std::abort();
    }
  } else if (result != 10 || length != 0) {
    std::abort();
  }
  return 0;
}
