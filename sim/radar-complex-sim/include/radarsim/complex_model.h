#pragma once
#include "radarsim/sonde.h"
#include "radarsim/wire.h"

#include <array>
#include <map>
#include <optional>
#include <string>

namespace radarsim {

// The six modules behind the line selector, with the state the station's
// commands change. Replies are the data bytes before framing.
class RadarComplex {
public:
  RadarComplex(const SondeSource &sonde, SondeCalibration cal);

  // Handles one request for the module at `address` at time t (seconds).
  // Empty when the module does not answer such a request.
  std::optional<Bytes> reply(uint8_t address, const Bytes &request, double t);

  // Antenna angle codes (0.018 degrees each).
  double azimuthCode() const { return azCode_; }
  double elevationCode() const { return elCode_; }
  bool nearZone() const { return nearZone_; }
  int tunedChannel() const { return channel_; }
  uint32_t transmitterKhz() const { return transmitterKhz_; }
  int rangeFinderMode() const { return rangeMode_; }
  int trackingMode() const { return trackingMode_; }
  uint16_t driveParameter(uint16_t p) const;
  int telemetryMode() const { return telemetryMode_; }
  int receiverMode() const { return receiverMode_; }
  int afcMode() const { return afcMode_; }
  std::pair<uint8_t, uint8_t> rangeWindow() const { return {rangeWindow_[0], rangeWindow_[1]}; }

  // Points the antenna at these codes at once (the state at power-on).
  void setAntenna(double azimuthCode, double elevationCode);

  // Drive slew limit in angle codes per second.
  static constexpr double kSlewCodesPerSecond = 2000.0;
  // Width (one standard deviation of the beam's gain) in angle codes: a
  // narrow beam in the far zone, the wide aerial of the near zone.
  static constexpr double kFarBeamCodes = 150.0;
  static constexpr double kNearBeamCodes = 1500.0;

  // Where the sonde is against the antenna's axis, in angle codes on the sky:
  // `across` in the direction a growing azimuth code moves the beam, `along`
  // in the direction a growing elevation code moves it.
  struct PointingError {
    double across = 0;
    double along = 0;
  };
  PointingError pointingError(const SondeView &s) const;
  // Gain of the beam towards the sonde, 1 on the axis.
  double beamGain(const SondeView &s) const;
  // Tracking signals S1..S4 of the four squinted lobes.
  std::array<uint16_t, 4> trackingSignals(const SondeView &s) const;

private:
  void advance(double t);
  Bytes head(uint8_t address, const Bytes &request, size_t length) const;
  std::optional<Bytes> rangeFinder(const Bytes &req, double t);
  std::optional<Bytes> tracking(const Bytes &req, double t);
  std::optional<Bytes> telemetry(const Bytes &req, double t);
  std::optional<Bytes> angles(const Bytes &req);
  std::optional<Bytes> transceiver(const Bytes &req, double t);
  std::optional<Bytes> afc(const Bytes &req, double t);
  int channelLevel(int channel, const SondeView &s) const;

  const SondeSource &sonde_;
  SondeCalibration cal_;
  double lastT_ = 0;
  double azCode_ = 0, elCode_ = 0;
  double azTarget_ = 0, elTarget_ = 0;
  std::map<uint16_t, uint16_t> driveParams_;
  int trackingMode_ = 0; // 0 idle, 1 test, 2 work
  int rangeMode_ = -1;   // 0 test, 2 work
  uint8_t rangeWindow_[2] = {0, 0};
  int telemetryMode_ = 0; // 1 check-up, 2 pre-flight start
  int receiverMode_ = 0;
  int afcMode_ = 0;
  bool nearZone_ = true;
  int channel_ = 10;
  uint32_t transmitterKhz_ = 1680000;
};

} // namespace radarsim
