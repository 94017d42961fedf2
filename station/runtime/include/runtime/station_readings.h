#pragma once
// What the station's windows show of the acquisition, and the few operator
// choices they make on it, as the runtime publishes them. Each read is one
// value taken under its own lock (a whole SondeFix, a whole record); the
// choices are the ones the acquisition thread reads at its next phase.
// Windows hold this instead of the measurement state: no window can reach a
// filter, a flight field or a clock through it.
#include "telemetry/measurement_state.h"

#include <array>

namespace station {

class StationReadings {
public:
  explicit StationReadings(telemetry::MeasurementState &state) : state_(&state) {}

  telemetry::SondeFix fix() const { return state_->Fix.get(); }
  telemetry::MinuteRings minutes() const { return state_->Minutes.get(); }
  // Channel 0 (serial telemetry module) or 1 (radar server).
  telemetry::TelemetryChannel channel(int index) const { return state_->Channels[index == 1 ? 1 : 0].get(); }
  bool rangeDoubtful() const { return state_->RangeStatus.load() != 0; }
  telemetry::RangeRecordBytes rangeRecord() const { return state_->RangeRecord.get(); }
  int rangeFinderMode() const { return state_->RangeFinderMode.load(); }
  int azimuthCode() const { return state_->AzimuthCode.load(); }
  int elevationCode() const { return state_->ElevationCode.load(); }
  telemetry::TrackRecord trackReply() const { return state_->TrackReply.get(); }
  telemetry::TrackRecord trackSmoothed() const { return state_->TrackSmoothed.get(); }
  int bestChannel() const { return state_->BestChannel.load(); }
  telemetry::ReceiverStateBytes receiverState() const { return state_->ReceiverState.get(); }
  std::array<int, telemetry::kReceiverChannels> channelLevels() const { return state_->ChannelLevels.get(); }

  // The operator's choices on the panels.
  bool nearZone() const { return state_->NearZone.load() != 0; }
  // A zone command has been carried out.
  void setNearZone(bool near) { state_->NearZone = near ? 1 : 0; }
  bool autoZoneSwitch() const { return state_->AutoZoneSwitch.load() != 0; }
  void setAutoZoneSwitch(bool on) { state_->AutoZoneSwitch = on ? 1 : 0; }
  bool channelSearch() const { return state_->ChannelSearch.load() != 0; }
  void setChannelSearch(bool on) { state_->ChannelSearch = on ? 1 : 0; }
  bool senderFollow() const { return state_->SenderFollow.load() != 0; }
  void setSenderFollow(bool on) { state_->SenderFollow = on ? 1 : 0; }
  int autoDrive() const { return state_->AutoDrive.load(); }
  void setAutoDrive(int mode) { state_->AutoDrive = mode; }
  int rangeStep() const { return state_->RangeStep.load(); }
  void setRangeStep(int step) { state_->RangeStep = step; }
  int nudgeStep() const { return state_->NudgeStep.load(); }
  void setNudgeStep(int step) { state_->NudgeStep = step; }

private:
  telemetry::MeasurementState *state_;
};

} // namespace station
