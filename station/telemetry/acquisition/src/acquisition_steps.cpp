#include "telemetry/acquisition_steps.h"

#include <numeric>

namespace telemetry {

AcquisitionSteps::AcquisitionSteps(SerialLink &link, MeasurementState &state, RawDataFile &raw,
                                   AcquisitionObserver &observer)
    : link_(link), state_(state), raw_(raw), observer_(observer) {}

void AcquisitionSteps::setSettings(const AcquisitionSettings &settings) {
  settings_ = settings;
  link_.setDriveMultiplier(settings.DriveMultiplier);
}

void AcquisitionSteps::reset() {
  sweep_ = kSweepFirst;
  channel_ = (settings_.ReceiverType == 1 || settings_.ReceiverType == 2) ? 0 : 10;
}

void AcquisitionSteps::setPause(std::chrono::milliseconds flipOverPause, Pause pause) {
  flipOverPause_ = flipOverPause;
  pause_ = std::move(pause);
}

void AcquisitionSteps::tuneSweep() {
  (void)link_.tuneSweep(uint16_t(20 * sweep_), 0x40);
}

void AcquisitionSteps::range(const RangeRecordBytes &record) {
  state_.RangeRecord.set(record);
  const uint8_t status = record[0];
  raw_.write(rangeLine(state_.secondsSinceFlightStart(), rangeFineCount(record), record[1], status));
  const double km = rangeFromRecord(record, settings_.DistanceShift);
  state_.RangeStatus = status & 3;
  const int tick = state_.sampleSecond();
  const double range = state_.RangeFilter.update([&](TrendFilter &f) {
    if ((status & 3) == 0) {
      f.push(tick, km);
    }
    return f.estimate(tick);
  });
  const uint32_t now = state_.tickNow();
  state_.Fix.update([&](SondeFix &fix) {
    fix.Range = range;
    fix.RangeValid = (status & 3) == 0;
    fix.Height = sondeHeightKm(fix.Range, fix.Elevation);
    fix.Tick = now;
  });

  // Far enough out for the far zone: the tracking system to work, the station
  // driving, the transceiver to the far zone. Each goes regardless of the others.
  if (range > 1.0 && near() && state_.AutoZoneSwitch) {
    (void)link_.trackingWork(0xB1);
    state_.AutoDrive = 1;
    if (link_.setZone(8) == kLinkOk) {
      state_.NearZone = 0;
    }
  }
  observer_.rangeRefresh();
}

void AcquisitionSteps::telemetry(const TelemetryReply &reply) {
  const int tick = state_.sampleSecond();
  std::string line;
  state_.Channels[0].update([&](TelemetryChannel &ch) {
    storeModuleReading(ch, reply.echo, reply.status, reply.counts);
    line = telemetryLine(state_.secondsSinceFlightStart(), ch.RefPeriod, ch.TempPeriod1, ch.HumPeriod,
                         ch.TempPeriod2, reply.status);
    ch.TempInvalid = temperatureStatusInvalid(reply.status) ? 1 : 0;
    const double t = state_.Converter.temperature(ch);
    if (ch.TempInvalid == 0) {
      ch.TempInvalidBefore = 0;
    }
    ch.Temperature = t;
    ch.HumInvalid = humidityStatusInvalid(reply.status) ? 1 : 0;
    const double u = state_.Converter.humidity(ch);
    ch.Humidity = state_.HumidityFilter.update([&](TrendFilter &f) {
      if (ch.HumInvalid == 0) {
        ch.HumInvalidBefore = 0;
        f.push(tick, u);
      }
      return f.estimate(tick);
    });
  });
  raw_.write(line);
}

void AcquisitionSteps::telemetryLost() {
  state_.Channels[0].update([](TelemetryChannel &ch) {
    ch.TempInvalid = 1;
    ch.HumInvalid = 1;
  });
}

int AcquisitionSteps::takeBestChannel(int best) {
  state_.BestChannel = best;
  const int search = state_.ChannelSearch;
  if (search) {
    channel_ = best;
    (void)link_.tuneReceiver(uint16_t(channelTuningCode(channel_)), 0x40);
    observer_.receiverTuned(channelDisplayNumber(channel_));
  }
  return search;
}

void AcquisitionSteps::afcLevels(const std::array<uint16_t, 4> &levels) {
  const int level = std::accumulate(levels.begin(), levels.end(), 0);
  const int slot = sweep_ - kSweepFirst;
  auto swept = state_.ChannelLevels.update([&](std::array<int, kReceiverChannels> &a) {
    a[size_t(slot)] = level;
    return a;
  });
  if (++sweep_ <= kSweepLast) {
    return;
  }
  sweep_ = kSweepFirst;
  const int best = strongestChannel(swept);
  const int search = takeBestChannel(best);
  observer_.transceiverRefresh();
  raw_.write(sweepLine(state_.secondsSinceFlightStart(), best, channel_, search));
}

void AcquisitionSteps::receiver(const std::optional<ReceiverStateBytes> &polled,
                                const std::optional<ReceiverExtraBytes> &extra) {
  if (polled) {
    state_.ReceiverState.set(*polled);
  }
  if (extra) {
    state_.ReceiverExtra.set(*extra);
  }
  if (settings_.ReceiverType == 1 ? !polled : !extra) {
    return;
  }
  const ReceiverStateBytes rs = state_.ReceiverState.get();
  const int best = strongestChannel(rs);
  const int search = takeBestChannel(best);
  if (search && settings_.ReceiverType != 1 && state_.SenderFollow) {
    (void)link_.setTransmitterFrequency(transmitterKilohertz(channel_, settings_.DeviationSenderFreq));
    observer_.transmitterTuned(channelMegahertz(channel_));
  }
  observer_.transceiverRefresh();
  raw_.write(receiverLine(state_.secondsSinceFlightStart(), rs[4], best, channel_, search));
}

void AcquisitionSteps::addDrive(const DriveOffsets &d) {
  state_.Tracking.update([&](TrackingHistory &h) {
    for (int i = 0; i < kSignalRingSize; ++i) {
      h.AzDriveSince[size_t(i)] += d.azimuth;
      h.ElDriveSince[size_t(i)] += d.elevation;
    }
  });
}

bool AcquisitionSteps::angles(const AngleCodes &codes) {
  state_.AzimuthCode = codes.azimuth;
  state_.ElevationCode = codes.elevation;
  const bool nearZone = near();
  const int tick = state_.sampleSecond();
  const double a =
      codes.azimuth * kDegreesPerCode + settings_.AzimuthShift + (nearZone ? settings_.AzimuthShift2 : 0.0f);
  double azimuth = state_.AzimuthFilter.update([&](TrendFilter &f) {
    f.push(tick, a);
    return f.estimate(tick);
  });
  const double e = codes.elevation * kDegreesPerCode + settings_.ElevationShift +
                   (nearZone ? settings_.ElevationShift2 : 0.0f);
  double elevation = state_.Fix.get().Elevation;
  const bool elevationValid = elevationInWindow(e);
  if (elevationValid) {
    elevation = state_.ElevationFilter.update([&](TrendFilter &f) {
      f.push(tick, e);
      return f.estimate(tick);
    });
  }
  normaliseAngles(azimuth, elevation);
  const uint32_t now = state_.tickNow();
  state_.Fix.update([&](SondeFix &fix) {
    fix.Azimuth = azimuth;
    fix.Elevation = elevation;
    fix.ElevationValid = elevationValid;
    fix.Height = sondeHeightKm(fix.Range, fix.Elevation);
    fix.Tick = now;
  });

  if (!state_.AutoDrive) {
    return true;
  }
  const auto flip = flipOverOffsets(codes.azimuth, codes.elevation);
  if (!flip) {
    return true;
  }
  if (link_.sendDriveOffsets(flip->azimuth, flip->elevation) == kLinkOk) {
    addDrive(*flip);
  }
  // Nothing is polled while the antenna turns over.
  observer_.flipOverShown(kFlipOverNotice);
  const bool carryOn = !pause_ || pause_(flipOverPause_);
  observer_.flipOverHidden();
  return carryOn;
}

void AcquisitionSteps::tracking(const TrackRecord &reply) {
  state_.TrackReply.set(reply);
  const auto signals = trackSignals(reply);
  const bool nearZone = near();
  const auto smoothed = state_.Tracking.update([&](TrackingHistory &h) {
    const size_t slot = size_t(h.RingIndex);
    for (size_t s = 0; s < 4; ++s) {
      h.SignalRing[s][slot] = signals[s];
    }
    h.AzDriveSince[slot] = 0;
    h.ElDriveSince[slot] = 0;
    h.RingIndex = (h.RingIndex + 1) % kSignalRingSize;
    return nearZone ? signals : smoothSignals(h);
  });
  TrackRecord record = reply;
  setTrackSignals(record, smoothed);
  state_.TrackSmoothed.set(record);

  const int k = nearZone ? settings_.DistDriveScaleNear : settings_.DistDriveScaleFar;
  const DriveOffsets d = trackingOffsets(smoothed, k, state_.ElevationCode);
  if (state_.AutoDrive && link_.sendDriveOffsets(d.azimuth, d.elevation) == kLinkOk) {
    addDrive(d);
  }
}

} // namespace telemetry
