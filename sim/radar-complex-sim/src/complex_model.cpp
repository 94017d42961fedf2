#include "radarsim/complex_model.h"

#include <algorithm>
#include <cmath>

namespace radarsim {

namespace {
constexpr uint8_t kMpp = 153, kMid = 102, kMsp = 170, kMtlm = 51, kMiu = 204, kMapch = 85;
constexpr double kDegPerCode = 0.018;

void put16(Bytes &b, size_t at, int v) {
  b[at] = uint8_t(v & 0xFF);
  b[at + 1] = uint8_t((v >> 8) & 0xFF);
}

int16_t signed16(int hi, int lo) {
  return static_cast<int16_t>(uint16_t((hi << 8) | lo));
}

double wrapCodes(double d) {
  while (d > 10000) {
    d -= 20000;
  }
  while (d < -10000) {
    d += 20000;
  }
  return d;
}
} // namespace

RadarComplex::RadarComplex(const SondeSource &sonde, SondeCalibration cal) : sonde_(sonde), cal_(cal) {}

void RadarComplex::setAntenna(double azimuthCode, double elevationCode) {
  azCode_ = azTarget_ = azimuthCode;
  elCode_ = elTarget_ = elevationCode;
}

RadarComplex::PointingError RadarComplex::pointingError(const SondeView &s) const {
  // Beyond the zenith the antenna looks backwards over its head: the codes
  // that see the sonde are half a turn round and mirrored in elevation.
  const bool over = elCode_ > 5000;
  double azimuth = s.azimuthDeg / kDegPerCode;
  double elevation = s.elevationDeg / kDegPerCode;
  if (over) {
    azimuth += 10000;
    elevation = 10000 - elevation;
  }
  const double lookElevation = (over ? 10000 - elCode_ : elCode_) * kDegPerCode * M_PI / 180.0;
  // An azimuth step moves the beam across the sky by the cosine of its elevation.
  return {wrapCodes(azimuth - azCode_) * std::cos(lookElevation), elevation - elCode_};
}

double RadarComplex::beamGain(const SondeView &s) const {
  const PointingError e = pointingError(s);
  const double width = nearZone_ ? kNearBeamCodes : kFarBeamCodes;
  return std::exp(-(e.across * e.across + e.along * e.along) / (2 * width * width));
}

std::array<uint16_t, 4> RadarComplex::trackingSignals(const SondeView &s) const {
  PointingError e = pointingError(s);
  // The feed turns over with the dish: beyond the zenith its left and right
  // lobes face the other way round against the azimuth drive.
  if (elCode_ > 5000) {
    e.across = -e.across;
  }
  const double width = nearZone_ ? kNearBeamCodes : kFarBeamCodes;
  const double squint = width / 2;
  const double strength = 20000.0 / (1.0 + s.rangeKm / 50.0);
  constexpr double kNoiseFloor = 40.0;
  auto lobe = [&](double across, double along) {
    const double g = std::exp(-(across * across + along * along) / (2 * width * width));
    return uint16_t(std::lround(std::min(65535.0, kNoiseFloor + strength * g)));
  };
  // S1 right, S2 down, S3 left, S4 up: the pairs' differences point the drive.
  return {lobe(e.across - squint, e.along), lobe(e.across, e.along + squint),
          lobe(e.across + squint, e.along), lobe(e.across, e.along - squint)};
}

uint16_t RadarComplex::driveParameter(uint16_t p) const {
  auto it = driveParams_.find(p);
  return it == driveParams_.end() ? 0 : it->second;
}

void RadarComplex::advance(double t) {
  const double step = std::max(0.0, t - lastT_) * kSlewCodesPerSecond;
  lastT_ = std::max(lastT_, t);
  auto move = [step](double &pos, double target) {
    const double d = target - pos;
    pos += std::clamp(d, -step, step);
  };
  move(azCode_, azTarget_);
  move(elCode_, elTarget_);
}

Bytes RadarComplex::head(uint8_t address, const Bytes &request, size_t length) const {
  Bytes b(length, 0);
  b[0] = address;
  b[1] = uint8_t(length);
  b[2] = request[0];
  return b;
}

std::optional<Bytes> RadarComplex::reply(uint8_t address, const Bytes &req, double t) {
  if (req.empty()) {
    return std::nullopt;
  }
  advance(t);
  switch (address) {
  case kMid:
    return rangeFinder(req, t);
  case kMsp:
    return tracking(req, t);
  case kMtlm:
    return telemetry(req, t);
  case kMiu:
    return angles(req);
  case kMpp:
    return transceiver(req, t);
  case kMapch:
    return afc(req, t);
  default:
    return std::nullopt;
  }
}

std::optional<Bytes> RadarComplex::rangeFinder(const Bytes &req, double t) {
  if (req.size() == 2 && req[0] == 0x15 && req[1] == 0x12) {
    Bytes b = head(kMid, req, 110);
    const SondeView s = sonde_.at(t);
    double km = std::max(0.0, s.rangeKm);
    uint8_t status = 0;
    if (km >= 124.5) {
      status |= 0x80;
      km -= 124.5;
    }
    const int units = static_cast<int>(std::lround(km / 0.015));
    // The sonde's answer comes back through the beam; far off the axis there
    // is nothing to lock on, which the range finder shows in status bit 0.
    const double echo = beamGain(s) / (1.0 + s.rangeKm / 50.0);
    if (echo < 0.01) {
      status |= 0x01;
    }
    b[4] = status;
    const int coarse = std::min(units / 40, 255);
    b[5] = uint8_t(coarse);
    put16(b, 6, int(std::lround(1000 * echo)));
    put16(b, 8, units - 40 * coarse);
    // One hundred echo samples, the range gate centred on the sonde's echo.
    for (int i = 0; i < 100; ++i) {
      const double d = (i - 50) / 4.0;
      b[10 + i] = uint8_t(10 + std::lround(200 * echo * std::exp(-d * d)));
    }
    return b;
  }
  if (req.size() == 3 && (req[0] == 0x11 || req[0] == 0x13)) {
    rangeMode_ = req[0] == 0x11 ? 0 : 2;
    rangeWindow_[0] = req[1];
    rangeWindow_[1] = req[2];
    return head(kMid, req, 4);
  }
  return std::nullopt;
}

std::optional<Bytes> RadarComplex::tracking(const Bytes &req, double t) {
  if (req.size() == 2 && req[0] == 0x25 && req[1] == 0x21) {
    Bytes b = head(kMsp, req, 16);
    const auto signals = trackingSignals(sonde_.at(t));
    b[4] = uint8_t(trackingMode_);
    b[5] = nearZone_ ? 1 : 0;
    for (size_t i = 0; i < 4; ++i) {
      put16(b, 8 + 2 * i, signals[i]);
    }
    return b;
  }
  if (req.size() == 6 && req[0] == 0x41 && req[1] == 0x04) {
    azTarget_ = std::clamp(azTarget_ + signed16(req[2], req[3]), -32000.0, 32000.0);
    elTarget_ = std::clamp(elTarget_ + signed16(req[4], req[5]), -500.0, 10500.0);
    return head(kMsp, req, 8);
  }
  if (req.size() == 6 && req[0] == 0x41 && req[1] == 0x00) {
    driveParams_[uint16_t(req[2] << 8 | req[3])] = uint16_t(req[4] << 8 | req[5]);
    return head(kMsp, req, 8);
  }
  if (req.size() == 2 && req[0] == 0x21 && req[1] == 0xC1) {
    trackingMode_ = 1;
    return head(kMsp, req, 4);
  }
  if (req.size() == 2 && req[0] == 0x22) {
    trackingMode_ = 2;
    return head(kMsp, req, 4);
  }
  return std::nullopt;
}

std::optional<Bytes> RadarComplex::telemetry(const Bytes &req, double t) {
  if (req.size() == 2 && req[0] == 0x05 && req[1] == 0x01) {
    Bytes b = head(kMtlm, req, 12);
    const auto counts = telemetryCounts(sonde_.at(t), cal_);
    b[3] = 0; // status: all channels good
    for (size_t i = 0; i < 4; ++i) {
      put16(b, 4 + 2 * i, counts[i]);
    }
    return b;
  }
  if (req.size() == 2 && req[1] == 0x00 && (req[0] == 0x04 || req[0] == 0x01)) {
    telemetryMode_ = req[0] == 0x04 ? 1 : 2;
    return head(kMtlm, req, 4);
  }
  return std::nullopt;
}

std::optional<Bytes> RadarComplex::angles(const Bytes &req) {
  if (req.size() != 1 || req[0] != 0x45) {
    return std::nullopt;
  }
  Bytes b = head(kMiu, req, 8);
  put16(b, 4, int(std::lround(azCode_)));
  put16(b, 6, int(std::lround(elCode_)));
  return b;
}

int RadarComplex::channelLevel(int channel, const SondeView &s) const {
  const double d = channel - s.channel;
  // The sonde is heard through the beam; off the axis only the noise is left.
  const double strength = 200.0 * std::max(beamGain(s), 0.05) / (1.0 + s.rangeKm / 30.0);
  return int(20 + strength * std::exp(-d * d / 2.0));
}

std::optional<Bytes> RadarComplex::transceiver(const Bytes &req, double t) {
  const SondeView s = sonde_.at(t);
  if (req.size() == 2 && req[0] == 0x55 && req[1] == 0x51) {
    Bytes b = head(kMpp, req, 32);
    b[6] = uint8_t(channelLevel(channel_, s));
    for (int n = 0; n < 21; ++n) {
      b[10 + n] = uint8_t(channelLevel(n, s));
    }
    return b;
  }
  if (req.size() == 2 && req[0] == 0x59 && req[1] == 0x50) {
    Bytes b = head(kMpp, req, 8);
    b[3] = uint8_t(channel_);
    b[4] = uint8_t(channelLevel(channel_, s));
    return b;
  }
  if (req.size() == 2 && req[0] == 0x52) {
    if (req[1] == 4) {
      nearZone_ = true;
    } else if (req[1] == 8) {
      nearZone_ = false;
    }
    return head(kMpp, req, 7);
  }
  if (req.size() == 4 && (req[0] == 0x53 || req[0] == 0x57)) {
    const int code = req[1] | (req[2] << 8);
    const int ch = (code - 39000) / 20;
    if (ch >= 0 && ch <= 20) {
      channel_ = ch;
    }
    return head(kMpp, req, 7);
  }
  if (req.size() == 10 && req[0] == 0x57) {
    transmitterKhz_ = uint32_t(req[1]) | uint32_t(req[2]) << 8 | uint32_t(req[3]) << 16;
    return head(kMpp, req, 7);
  }
  if (req.size() == 2 && req[0] == 0x56 && (req[1] == 1 || req[1] == 2)) {
    receiverMode_ = req[1];
    return head(kMpp, req, 7);
  }
  return std::nullopt;
}

std::optional<Bytes> RadarComplex::afc(const Bytes &req, double t) {
  if (req.size() == 2 && req[0] == 0x25 && req[1] == 0x21) {
    Bytes b = head(kMapch, req, 16);
    const int level = channelLevel(channel_, sonde_.at(t));
    for (size_t i = 0; i < 4; ++i) {
      put16(b, 8 + 2 * i, level * 10 + int(i));
    }
    return b;
  }
  if (req.size() == 2 && ((req[0] == 0x21 && req[1] == 0xC1) || (req[0] == 0x22 && req[1] == 0xB1))) {
    afcMode_ = req[0] == 0x21 ? 1 : 2;
    return head(kMapch, req, 4);
  }
  return std::nullopt;
}

} // namespace radarsim
