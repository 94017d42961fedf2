#include "bufr_bit_writer.h"

#include <algorithm>
#include <utility>

namespace zuf {

BufrBitWriter::BufrBitWriter(std::size_t expectedBits) {
  bytes_.reserve(expectedBits / 8 + 1);
}

void BufrBitWriter::put(std::uint32_t value, int width) {
  const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
  buffer_ = (buffer_ << width) | (value & mask);
  pending_ += width;
  while (pending_ >= 8) {
    pending_ -= 8;
    bytes_.push_back(static_cast<std::uint8_t>(buffer_ >> pending_));
  }
  buffer_ &= (std::uint64_t{1} << pending_) - 1;
}

void BufrBitWriter::putOnes(int width) {
  while (width > 0) {
    const int n = std::min(width, 32);
    put(0xFFFFFFFFu, n);
    width -= n;
  }
}

std::vector<std::uint8_t> BufrBitWriter::finish() {
  if (pending_ > 0) {
    put(0, 8 - pending_);
  }
  return std::move(bytes_);
}

} // namespace zuf
