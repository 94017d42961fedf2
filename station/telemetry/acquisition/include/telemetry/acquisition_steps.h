#pragma once
// The work of the acquisition loop on each reading, once it has been polled:
// the measurement state, the raw data file, the notifications and the
// commands that follow from the reading (zone switch, retuning, drive).
// Everything here runs on the acquisition thread.
#include "telemetry/acquisition_math.h"
#include "telemetry/acquisition_observer.h"
#include "telemetry/acquisition_settings.h"
#include "telemetry/measurement_state.h"
#include "telemetry/raw_data_file.h"
#include "telemetry/serial_link.h"

#include <chrono>
#include <functional>
#include <optional>

namespace telemetry {

class AcquisitionSteps {
public:
  // Waits for the given time; false when the loop is being stopped.
  using Pause = std::function<bool(std::chrono::milliseconds)>;

  AcquisitionSteps(SerialLink &link, MeasurementState &state, RawDataFile &raw,
                   AcquisitionObserver &observer);

  void setSettings(const AcquisitionSettings &settings);
  const AcquisitionSettings &settings() const { return settings_; }
  // The thread's own state at its start: the sweep at 1950, the receiver
  // channel at 0 (ReceiverType 1, 2) or 10.
  void reset();
  void setPause(std::chrono::milliseconds flipOverPause, Pause pause);

  // Phase 0 with ReceiverType 0: tune the sweep receiver to its position.
  void tuneSweep();
  // Phase 1.
  void range(const RangeRecordBytes &record);
  // Phase 2.
  void telemetry(const TelemetryReply &reply);
  void telemetryLost();
  // Phase 3, ReceiverType 0: the AFC module's four levels at the sweep position.
  void afcLevels(const std::array<uint16_t, 4> &levels);
  // Phase 3, other types: what the receiver polls brought (nothing for a
  // failed poll). ReceiverType 1 succeeds with the state, any other type
  // with the extra reply.
  void receiver(const std::optional<ReceiverStateBytes> &state,
                const std::optional<ReceiverExtraBytes> &extra);
  // Every phase. False when a stop came during the flip-over pause.
  bool angles(const AngleCodes &codes);
  void tracking(const TrackRecord &reply);

  int sweepPosition() const { return sweep_; }
  int channel() const { return channel_; }

private:
  bool near() const { return state_.NearZone.load() != 0; }
  // BestChannel, and with the channel search on the receiver retuned to it.
  // Returns ChannelSearch as it was read.
  int takeBestChannel(int best);
  void addDrive(const DriveOffsets &d);

  SerialLink &link_;
  MeasurementState &state_;
  RawDataFile &raw_;
  AcquisitionObserver &observer_;
  AcquisitionSettings settings_;
  std::chrono::milliseconds flipOverPause_{17000};
  Pause pause_;
  int sweep_ = 1950;
  int channel_ = 10;
};

} // namespace telemetry
