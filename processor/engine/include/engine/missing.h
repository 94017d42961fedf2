#pragma once
// The missing-value mark shared by every series, lookup and level set of the
// processor. It is compared exactly, never with a tolerance.

namespace zuf {

inline constexpr float kMissing = -9999.0f;

inline constexpr bool isMissing(double v) {
  return v == static_cast<double>(kMissing);
}
inline constexpr bool isValid(double v) {
  return v != static_cast<double>(kMissing);
}

} // namespace zuf
