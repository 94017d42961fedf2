#pragma once
// Big-endian bit packing for BUFR data: values of any width one after the
// other, most significant bit first, with no regard for octet boundaries.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zuf {

class BufrBitWriter {
public:
  explicit BufrBitWriter(std::size_t expectedBits = 0);

  // The low `width` bits of value (width 0..32).
  void put(std::uint32_t value, int width);
  // `width` one bits: a missing value of that width (any width).
  void putOnes(int width);
  std::size_t bits() const { return bytes_.size() * 8 + static_cast<std::size_t>(pending_); }
  // The bits, the last octet filled up with zeros.
  std::vector<std::uint8_t> finish();

private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t buffer_ = 0; // the bits not yet in bytes_, in its low `pending_` bits
  int pending_ = 0;          // always below 8 between calls
};

} // namespace zuf
