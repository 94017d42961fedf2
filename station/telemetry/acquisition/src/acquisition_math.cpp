#include "telemetry/acquisition_math.h"

#include <algorithm>
#include <cmath>

namespace telemetry {

double rangeFromRecord(const RangeRecordBytes &record, int distanceShiftMetres) {
  const uint8_t status = record[0];
  const int coarse = record[1];
  double km = (rangeFineCount(record) + 40.0 * coarse) * 0.015 + distanceShiftMetres * 0.001;
  if (status & 0x80) {
    km += 124.5;
  }
  return std::max(km, 0.03);
}

void normaliseAngles(double &azimuthDeg, double &elevationDeg) {
  if (elevationDeg > 90.0) {
    azimuthDeg += 180.0;
    elevationDeg = 180.0 - elevationDeg;
  }
  if (!std::isfinite(azimuthDeg)) {
    return;
  }
  // Same result as adding or subtracting 360 until it fits, without a loop
  // that a wild value could make long.
  azimuthDeg = std::fmod(azimuthDeg, 360.0);
  if (azimuthDeg < 0.0) {
    azimuthDeg += 360.0;
  }
  if (azimuthDeg >= 360.0) {
    azimuthDeg -= 360.0;
  }
}

std::optional<DriveOffsets> flipOverOffsets(int azimuthCode, int elevationCode) {
  DriveOffsets d;
  if (azimuthCode < -kFlipOverCode) {
    d.azimuth = 10000;
  } else if (azimuthCode > kFlipOverCode) {
    d.azimuth = -10000;
  } else {
    return std::nullopt;
  }
  d.elevation = 2 * (kZenithCode - elevationCode);
  return d;
}

DriveOffsets trackingOffsets(const std::array<uint16_t, 4> &s, int k, int elevationCode) {
  const int64_t s1 = s[0], s2 = s[1], s3 = s[2], s4 = s[3];
  DriveOffsets d;
  // C++ division truncates toward zero, as the drive expects.
  if (s1 + s3 != 0) {
    d.azimuth = int((s1 - s3) * k / (s1 + s3));
  }
  if (s2 + s4 != 0) {
    d.elevation = int((s4 - s2) * k / (s2 + s4));
  }
  if (elevationCode > kZenithCode) {
    d.azimuth = -d.azimuth;
  }
  return d;
}

std::array<uint16_t, 4> smoothSignals(const TrackingHistory &h) {
  std::array<uint16_t, 4> out{};
  for (size_t signal = 0; signal < 4; ++signal) {
    const auto &since = (signal == 0 || signal == 2) ? h.AzDriveSince : h.ElDriveSince;
    double sum = 0.0, weights = 0.0;
    for (int i = 0; i < kSignalRingSize; ++i) {
      const double d = since[size_t(i)];
      const double w = 1.0 / (d * d + 1.0);
      sum += w * h.SignalRing[signal][size_t(i)];
      weights += w;
    }
    out[signal] = uint16_t(std::clamp(std::trunc(sum / weights + 0.5), 0.0, 65535.0));
  }
  return out;
}

int strongestChannel(std::span<const int> levels) {
  int best = 0;
  for (size_t i = 1; i < levels.size(); ++i) {
    if (levels[i] > levels[size_t(best)]) {
      best = int(i);
    }
  }
  return best;
}

int strongestChannel(const ReceiverStateBytes &state) {
  std::array<int, kReceiverChannels> levels{};
  for (int i = 0; i < kReceiverChannels; ++i) {
    levels[size_t(i)] = state[size_t(8 + i)];
  }
  return strongestChannel(levels);
}

uint32_t transmitterKilohertz(int channel, int deviationMhz) {
  const int64_t mhz = std::clamp<int64_t>(int64_t(channelMegahertz(channel)) + deviationMhz, 1670, 1690);
  return uint32_t(mhz) * 1000u;
}

} // namespace telemetry
