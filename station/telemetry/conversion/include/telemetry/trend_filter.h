#pragma once
#include <array>

namespace telemetry {

// A small robust smoother: a straight line fitted through the held samples,
// refitted without the two samples of largest and smallest residual.
class TrendFilter {
public:
  static constexpr int kMaxCapacity = 20;

  explicit TrendFilter(int capacity = 6);

  void push(int time, double value);
  double estimate(int time) const;

  int capacity() const { return capacity_; }
  int count() const { return count_; }
  int position() const { return position_; }

private:
  int capacity_;
  int count_ = 0;
  int position_ = 0;
  std::array<int, kMaxCapacity> times_{};
  std::array<double, kMaxCapacity> values_{};
};

} // namespace telemetry
