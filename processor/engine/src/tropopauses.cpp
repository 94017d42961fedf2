#include "engine/tropopauses.h"

#include "engine/missing.h"
#include "engine/probe_data_profile.h"

#include <algorithm>

namespace zuf {

namespace {
constexpr double kStartPressure = 500;    // hPa: no tropopause below it
constexpr double kTropopauseLapse = 2;    // °C/km
constexpr double kTropopauseDepth = 2000; // m the small lapse rate must hold
constexpr double kTropopauseStep = 800;   // m: a wider step restarts the search
constexpr double kNextStartLapse = 3;     // °C/km above which the next layer begins
constexpr double kNextStartDepth = 1000;  // m the large lapse rate must hold
constexpr double kNextStartStep = 400;    // m
} // namespace

Tropopauses::Tropopauses(const ProbeDataProfile &probe, const std::vector<float> &pressures,
                         const std::vector<float> &temperatures)
    : heights_(find(probe.heights(), pressures, temperatures)) {}

std::vector<float> Tropopauses::find(const std::vector<float> &H, const std::vector<float> &P,
                                     const std::vector<float> &T) {
  std::vector<float> found;
  const std::size_t n = std::min({H.size(), P.size(), T.size()});
  auto lapse = [&](std::size_t a, std::size_t b) {
    return 1000.0 * (double(T[a]) - T[b]) / (double(H[b]) - H[a]);
  };
  std::size_t start = 0;
  while (start < n && !(isValid(P[start]) && P[start] <= kStartPressure)) {
    ++start;
  }
  while (start < n) {
    // A layer of at least 2 km whose lapse rate from its base stays within 2 °C/km.
    std::size_t k = start;
    bool tropopause = false;
    for (std::size_t i = start + 1; i < n && !tropopause; ++i) {
      if (H[i] - H[i - 1] > kTropopauseStep) {
        k = i;
      } else {
        while (true) {
          if (lapse(k, i) > kTropopauseLapse) {
            ++k;
            if (k < i) {
              continue;
            }
          } else if (H[i] - H[k] > kTropopauseDepth) {
            tropopause = true;
          }
          break;
        }
      }
      while (!tropopause && H[i] - H[k] > kTropopauseDepth) {
        ++k;
      }
    }
    if (!tropopause) {
      break;
    }
    found.push_back(H[k]);
    // The next search starts above a layer of at least 1 km with a lapse rate above 3 °C/km.
    const std::size_t t = k;
    bool next = false;
    for (std::size_t i = t + 1; i < n && !next; ++i) {
      if (H[i] - H[i - 1] > kNextStartStep) {
        k = i;
      } else {
        while (true) {
          if (lapse(k, i) <= kNextStartLapse) {
            ++k;
            if (k < i) {
              continue;
            }
          } else if (H[i] - H[k] > kNextStartDepth) {
            next = true;
          }
          break;
        }
      }
      while (!next && H[i] - H[k] > kNextStartDepth) {
        ++k;
      }
    }
    if (!next) {
      break;
    }
    start = k;
  }
  return found;
}

} // namespace zuf
