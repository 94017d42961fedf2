#pragma once
// A fixed-capacity ring of the newest elements.
#include <array>
#include <cstddef>

namespace zuf {

// An approximate height with its time, both from one coordinate sample.
struct CrdAndTimePair {
  double height = 0;
  double time = 0;
};

template <typename T, std::size_t Capacity = 16> class CircularBuffer {
public:
  static constexpr std::size_t capacity() { return Capacity; }

  // Stores a new element; when full the oldest is overwritten.
  void push(const T &value) {
    position_ = (position_ + 1) % Capacity;
    items_[position_] = value;
    if (count_ < Capacity) {
      ++count_;
    }
  }
  // The i-th newest element, 0 being the newest; i must be below count().
  const T &get(std::size_t i) const { return items_[(position_ + Capacity - i % Capacity) % Capacity]; }
  std::size_t count() const { return count_; }
  // Keeps only the k newest elements.
  void keep(std::size_t k) {
    if (k < count_) {
      count_ = k;
    }
  }

private:
  std::array<T, Capacity> items_{};
  std::size_t position_ = Capacity - 1;
  std::size_t count_ = 0;
};

} // namespace zuf
