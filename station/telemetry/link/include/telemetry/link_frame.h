#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace telemetry {

// Frames of the module line: 0x1B 0x80, data with every 0x1B doubled,
// 0x1B 0x03, and a checksum byte (sum of all bytes before it, modulo 256).
constexpr size_t kLinkBufferSize = 1024;
// An encoded request must stay below this length to fit the link's buffer.
constexpr size_t kMaxEncodedRequest = 1020;

// Encodes a request into `out`. Returns the encoded length, or 0 when the
// frame would reach kMaxEncodedRequest bytes or not fit `out`.
size_t encodeRequest(std::span<const uint8_t> data, std::span<uint8_t> out);

enum class FrameScan { Incomplete, Malformed, Complete };

// Walks received bytes as a reply frame. On Complete, `frameLength` is the
// number of bytes up to and including the checksum and `dataLength` the
// number of decoded data bytes; `out` (if not empty) receives the data, and
// `checksumOk` says whether the checksum matched.
struct FrameInfo {
  FrameScan scan = FrameScan::Incomplete;
  size_t frameLength = 0;
  size_t dataLength = 0;
  bool checksumOk = false;
};
FrameInfo scanReply(std::span<const uint8_t> in, std::span<uint8_t> out = {});

// Decodes a reply into `out`; returns 0, or 10 for any framing or checksum
// fault (bad start, a stray byte after 0x1B, too few bytes, bad checksum,
// data longer than `out`).
int decodeReply(std::span<const uint8_t> in, std::span<uint8_t> out, size_t &dataLength);

} // namespace telemetry
