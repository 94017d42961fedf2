#include "engine/tropopauses.h"

#include "engine/missing.h"
#include "engine/probe_data_profile.h"

#include <algorithm>
#include <optional>

namespace zuf {

namespace {
constexpr double kStartPressure = 500;    // hPa: no tropopause below it
constexpr double kTropopauseLapse = 2;    // °C/km
constexpr double kTropopauseDepth = 2000; // m the small lapse rate must hold
constexpr double kTropopauseStep = 800;   // m: a wider step restarts the search
constexpr double kNextStartLapse = 3;     // °C/km above which the next layer begins
constexpr double kNextStartDepth = 1000;  // m the large lapse rate must hold
constexpr double kNextStartStep = 400;    // m
// Walks up from start for the base k of a layer deeper than depth in which no
// point above k makes moveOn(lapse rate from k) true; moveOn moves the base up.
// A step between points wider than maxStep restarts the layer there.
template <class MoveOn>
std::optional<std::size_t> layerBase(const std::vector<float> &H, const std::vector<float> &T,
                                     std::size_t start, double maxStep, double depth, MoveOn moveOn) {
  const std::size_t n = std::min(H.size(), T.size());
  auto lapse = [&](std::size_t a, std::size_t b) {
    return 1000.0 * (double(T[a]) - T[b]) / (double(H[b]) - H[a]);
  };
  std::size_t k = start;
  for (std::size_t i = start + 1; i < n; ++i) {
    if (H[i] - H[i - 1] > maxStep) {
      k = i;
    } else {
      while (true) {
        if (moveOn(lapse(k, i))) {
          ++k;
          if (k < i) {
            continue;
          }
        } else if (H[i] - H[k] > depth) {
          return k;
        }
        break;
      }
    }
    while (H[i] - H[k] > depth) {
      ++k;
    }
  }
  return std::nullopt;
}

} // namespace

Tropopauses::Tropopauses(const ProbeDataProfile &probe, const std::vector<float> &pressures,
                         const std::vector<float> &temperatures)
    : heights_(find(probe.heights(), pressures, temperatures)) {}

std::vector<float> Tropopauses::find(const std::vector<float> &H, const std::vector<float> &P,
                                     const std::vector<float> &T) {
  std::vector<float> found;
  const std::size_t n = std::min({H.size(), P.size(), T.size()});
  std::size_t start = 0;
  while (start < n && !(isValid(P[start]) && P[start] <= kStartPressure)) {
    ++start;
  }
  while (start < n) {
    // A layer of at least 2 km whose lapse rate from its base stays within 2 °C/km.
    const auto tropopause = layerBase(H, T, start, kTropopauseStep, kTropopauseDepth,
                                      [](double lapse) { return lapse > kTropopauseLapse; });
    if (!tropopause) {
      break;
    }
    found.push_back(H[*tropopause]);
    // The next search starts above a layer of at least 1 km with a lapse rate above 3 °C/km.
    const auto next = layerBase(H, T, *tropopause, kNextStartStep, kNextStartDepth,
                                [](double lapse) { return lapse <= kNextStartLapse; });
    if (!next) {
      break;
    }
    start = *next;
  }
  return found;
}

} // namespace zuf
