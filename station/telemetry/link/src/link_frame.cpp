/*
 * Builds and parses the frames of the module line. encodeRequest escapes and wraps request data
 * and appends the checksum; scanReply walks a reply that may still be arriving, so a reader can
 * stop as soon as a whole frame is in; decodeReply turns its verdict into the link's result code.
 */
#include "telemetry/link_frame.h"

namespace telemetry {

namespace {
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kStart = 0x80;
constexpr uint8_t kEnd = 0x03;
} // namespace

size_t encodeRequest(std::span<const uint8_t> data, std::span<uint8_t> out) {
  // Start pair, data, end pair and checksum: two data bytes 0x05 0x01 give 2 + 2 + 3 = 7 bytes,
  // and each 0x1B in the data adds one.
  size_t length = 2 + data.size() + 3;
  for (uint8_t b : data) {
    length += b == kEsc ? 1 : 0;
  }
  if (length >= kMaxEncodedRequest || length > out.size()) {
    return 0;
  }
  size_t i = 0;
  // The checksum covers the bytes as sent, both copies of a doubled 0x1B included.
  unsigned sum = kEsc + kStart;
  out[i++] = kEsc;
  out[i++] = kStart;
  for (uint8_t b : data) {
    out[i++] = b;
    sum += b;
    if (b == kEsc) {
      out[i++] = b;
      sum += b;
    }
  }
  out[i++] = kEsc;
  out[i++] = kEnd;
  sum += kEsc + kEnd;
  out[i++] = static_cast<uint8_t>(sum);
  return i;
}

FrameInfo scanReply(std::span<const uint8_t> in, std::span<uint8_t> out) {
  FrameInfo info;
  // An empty input stays Incomplete; only a wrong first byte is judged at once.
  if (in.size() >= 1 && in[0] != kEsc) {
    info.scan = FrameScan::Malformed;
    return info;
  }
  if (in.size() < 2) {
    return info;
  }
  if (in[1] != kStart) {
    info.scan = FrameScan::Malformed;
    return info;
  }
  unsigned sum = kEsc + kStart;
  size_t data = 0;
  size_t i = 2;
  while (true) {
    if (i >= in.size()) {
      return info;
    }
    const uint8_t b = in[i++];
    sum += b;
    uint8_t literal = b;
    if (b == kEsc) {
      if (i >= in.size()) {
        return info;
      }
      const uint8_t next = in[i++];
      sum += next;
      // 0x1B 0x03 ends the data, and the checksum byte must still follow.
      if (next == kEnd) {
        break;
      }
      if (next != kEsc) {
        info.scan = FrameScan::Malformed;
        return info;
      }
    }
    if (!out.empty()) {
      if (data >= out.size()) {
        info.scan = FrameScan::Malformed;
        return info;
      }
      out[data] = literal;
    }
    ++data;
  }
  if (i >= in.size()) {
    return info;
  }
  info.scan = FrameScan::Complete;
  info.checksumOk = in[i] == static_cast<uint8_t>(sum);
  info.frameLength = i + 1;
  info.dataLength = data;
  return info;
}

int decodeReply(std::span<const uint8_t> in, std::span<uint8_t> out, size_t &dataLength) {
  dataLength = 0;
  // With an empty out, scanReply would not copy the data, so such a call fails at once.
  if (out.empty()) {
    return 10;
  }
  const FrameInfo info = scanReply(in, out);
  if (info.scan != FrameScan::Complete || !info.checksumOk) {
    return 10;
  }
  dataLength = info.dataLength;
  return 0;
}

} // namespace telemetry
