#include "telemetry/telemetry_channel.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace telemetry {

TelemetryChannel initialChannel(int index) {
  TelemetryChannel ch;
  if (index == 1) {
    ch.TempInvalid = 1;
    ch.HumInvalid = 1;
  }
  return ch;
}

void storeModuleReading(TelemetryChannel &ch, uint8_t echo, uint8_t status,
                        const std::array<uint16_t, 4> &counts) {
  ch.EchoByte = echo;
  ch.Status = status;
  ch.RefPeriod = periodFromCount(counts[0]);
  ch.TempPeriod1 = periodFromCount(counts[1]);
  ch.HumPeriod = periodFromCount(counts[2]);
  ch.TempPeriod2 = periodFromCount(counts[3]);
}

uint16_t periodFromFrequency(double hertz) {
  if (!(hertz > 0.0)) {
    return 0;
  }
  double period = std::trunc(1000000.0 / hertz);
  if (period >= 4294967296.0) {
    return 0;
  }
  return static_cast<uint16_t>(static_cast<uint32_t>(period) & 0xFFFFu);
}

double convertTemperature(TelemetryChannel &ch, uint16_t &lastAccepted, const Calibration &cal) {
  if (ch.RefPeriod == 0) {
    ch.TempInvalid = 1;
    return 0.0;
  }
  const int p1 = ch.TempPeriod1;
  const int p2 = ch.TempPeriod2;
  int p;
  if (std::abs(p1 - p2) < 250) {
    p = (p1 + p2) / 2;
  } else if (std::abs(int(lastAccepted) - p2) < 250) {
    p = p2;
  } else {
    p = p1;
  }
  lastAccepted = static_cast<uint16_t>(p);
  if (p == 0) {
    ch.TempInvalid = 1;
    return 0.0;
  }
  const double x = 1000.0 * (double(cal.R01) * p / double(ch.RefPeriod) - double(cal.R02)) / double(cal.A);
  const double y = std::log(x);
  if (std::isnan(y)) {
    ch.TempInvalid = 1;
    return -99.9;
  }
  const double t = double(cal.B) / y - double(cal.C) - 273.16;
  // A zero B over ln 1 gives no number at all; it is as unusable as a
  // negative resistance.
  if (std::isnan(t) || t < -90.0) {
    ch.TempInvalid = 1;
    return -99.9;
  }
  if (t > 50.0) {
    ch.TempInvalid = 1;
    return 99.9;
  }
  return t;
}

double convertHumidity(TelemetryChannel &ch, const Calibration &cal, int sondeType) {
  double u;
  if (sondeType == 1) {
    const double p = ch.HumPeriod;
    u = double(cal.K) + double(cal.N) * p + double(cal.M) * p * p + double(cal.M1) * p * p * p;
  } else {
    if (ch.RefPeriod == 0) {
      ch.HumInvalid = 1;
      return 0.0;
    }
    const double r = double(cal.R01) * ch.HumPeriod / double(ch.RefPeriod) - double(cal.R02);
    u = double(cal.K) + double(cal.N) * r + double(cal.M) * r * r;
  }
  if (u < -10.0) {
    ch.HumInvalid = 1;
    return -1.0;
  }
  if (u < 0.0) {
    return 0.0;
  }
  if (u > 150.0) {
    ch.HumInvalid = 1;
    return 101.0;
  }
  if (u > 100.0) {
    return 100.0;
  }
  return u;
}

void TelemetryConverter::setCalibration(const Calibration &cal, int sondeType) {
  std::lock_guard lock(mutex_);
  cal_ = cal;
  sondeType_ = sondeType;
}

bool TelemetryConverter::setCalibrationValue(const char *name, float value) {
  struct Slot {
    const char *name;
    float Calibration::*field;
  };
  static constexpr Slot slots[] = {
      {"R1", &Calibration::R01}, {"R2", &Calibration::R02}, {"SA", &Calibration::A}, {"SB", &Calibration::B},
      {"SC", &Calibration::C},   {"AK", &Calibration::K},   {"AN", &Calibration::N}, {"AM", &Calibration::M}};
  for (const auto &s : slots) {
    if (std::strcmp(s.name, name) == 0) {
      std::lock_guard lock(mutex_);
      cal_.*s.field = value;
      return true;
    }
  }
  return false;
}

Calibration TelemetryConverter::calibration() const {
  std::lock_guard lock(mutex_);
  return cal_;
}

int TelemetryConverter::sondeType() const {
  std::lock_guard lock(mutex_);
  return sondeType_;
}

uint16_t TelemetryConverter::lastAcceptedPeriod() const {
  std::lock_guard lock(mutex_);
  return lastAccepted_;
}

double TelemetryConverter::temperature(TelemetryChannel &ch) {
  std::lock_guard lock(mutex_);
  return convertTemperature(ch, lastAccepted_, cal_);
}

double TelemetryConverter::humidity(TelemetryChannel &ch) {
  std::lock_guard lock(mutex_);
  return convertHumidity(ch, cal_, sondeType_);
}

} // namespace telemetry
