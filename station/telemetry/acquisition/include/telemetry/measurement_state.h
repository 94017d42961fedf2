#pragma once
// The live measurements and flags of the station, shared by the acquisition
// thread (the writer), the displays and the flight recorder (readers, and
// writers of a few flags).
//
// Single int flags are atomics. Every value of more than one machine word, and
// every double, sits behind its own small lock: readers get a copy taken under
// the lock, writers replace or update the value under it, so nobody ever sees
// half of an update.
#include "telemetry/telemetry_channel.h"
#include "telemetry/trend_filter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace telemetry {

// A value guarded by its own lock; get() hands out a copy.
template <typename T> class Guarded {
public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}
  Guarded(const Guarded &) = delete;
  Guarded &operator=(const Guarded &) = delete;

  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }
  // Runs f(T&) under the lock; for read-modify-write by several threads.
  // Keep f short and never call out to the serial link from it.
  template <typename F> auto update(F &&f) {
    std::lock_guard lock(mutex_);
    return f(value_);
  }
  // Runs f(const T&) under the lock and returns its result by value.
  template <typename F> auto read(F &&f) const {
    std::lock_guard lock(mutex_);
    return f(std::as_const(value_));
  }

private:
  mutable std::mutex mutex_;
  T value_{};
};

// Last range record: byte 0 status, byte 1 coarse count, bytes 2-3 a level,
// bytes 4-5 the fine count (little-endian), bytes 6-105 one hundred echo samples.
using RangeRecordBytes = std::array<uint8_t, 106>;
// Tracking poll: four status bytes, then S1..S4 as 16-bit little-endian.
using TrackRecord = std::array<uint8_t, 12>;
// Receiver poll: byte 4 signal level, bytes 8-28 the levels of the 21 channels.
using ReceiverStateBytes = std::array<uint8_t, 30>;
using ReceiverExtraBytes = std::array<uint8_t, 6>;

constexpr int kReceiverChannels = 21;
constexpr int kSignalRingSize = 6;

// Signals S1..S4 of a tracking record.
std::array<uint16_t, 4> trackSignals(const TrackRecord &record);
void setTrackSignals(TrackRecord &record, const std::array<uint16_t, 4> &values);

// The last six tracking samples and the drive sent since each was taken; the
// far-zone smoothing weighs a sample down by how far the antenna has moved
// since.
struct TrackingHistory {
  std::array<std::array<uint16_t, kSignalRingSize>, 4> SignalRing{}; // [signal][slot]
  std::array<int, kSignalRingSize> AzDriveSince{};
  std::array<int, kSignalRingSize> ElDriveSince{};
  int RingIndex = 0; // slot of the next sample
};

// One sample of the early ascent, kept by the launch detection before the
// flight record opens: angles in radians, range in metres; 999.9 for an
// invalid telemetry value.
struct LaunchSample {
  double azimuth = 0;
  double range = 0;
  double elevation = 0;
  double temperature0 = 0;
  double humidity0 = 0;
  double temperature1 = 0;
  double humidity1 = 0;
};

// One sample a minute of the sonde's position, newest last; the parameter
// screen fills it and the coordinate graph draws it as a fading trail.
struct MinuteRing {
  static constexpr int kSize = 10;
  std::array<float, kSize> values{};
  int count = 0;

  void push(float v) {
    if (count == kSize) {
      std::copy(values.begin() + 1, values.end(), values.begin());
      values[kSize - 1] = v;
    } else {
      values[count++] = v;
    }
  }
  void clear() { count = 0; }
};

struct MinuteRings {
  MinuteRing Distance; // horizontal distance, km
  MinuteRing Height;   // km above the radar
  MinuteRing Azimuth;  // degrees
};

// Where the sonde was at one acquisition step: the filtered slant range and
// antenna angles, the height they give, the station time of the step and
// whether the readings behind them were good. Written whole by the
// acquisition thread, so a reader never sees the range of one cycle with the
// elevation of another.
struct SondeFix {
  double Range = 0;            // km, slant
  double Azimuth = 0;          // degrees, smoothed, corrected, normalised
  double Elevation = 0;        // degrees
  double Height = 0;           // km above the radar: sondeHeightKm(Range, Elevation)
  uint32_t Tick = 0;           // station tick count (ms) of the step
  bool RangeValid = false;     // the range finder's last status was clean
  bool ElevationValid = false; // the last elevation reading lay in its window

  // A fix at the given place (tests, and the state before the first reading).
  static SondeFix at(double rangeKm, double azimuthDeg, double elevationDeg, uint32_t tick = 0);
  // Horizontal distance from the radar, km.
  double groundDistanceKm() const;
};

// Deviations of the sonde's readings from the ground observation (ground
// minus sonde) found by the last pre-flight check.
struct GroundDeviation {
  double Temperature = 0; // dT, degrees
  double Humidity = 0;    // dU, percent
};

class MeasurementState {
public:
  MeasurementState();
  MeasurementState(const MeasurementState &) = delete;
  MeasurementState &operator=(const MeasurementState &) = delete;

  // Flags and whole numbers.
  std::atomic<int> FlightRunning{0};
  std::atomic<uint32_t> FlightStartTick{0};
  std::atomic<int> AutoDrive{0};
  std::atomic<int> NearZone{1};
  std::atomic<int> AutoZoneSwitch{0};
  std::atomic<int> ChannelSearch{1};
  std::atomic<int> SenderFollow{0};
  std::atomic<int> RangeFinderMode{0};
  std::atomic<int> RangeStatus{0};
  std::atomic<int> AzimuthCode{0};
  std::atomic<int> ElevationCode{0};
  std::atomic<int> BestChannel{0};
  std::atomic<long> FlightElapsed{0}; // s since FlightStartTime, kept by the one-second tick
  std::atomic<int> RangeStep{10};     // range panel's window step, coarse counts (10 or 1)
  std::atomic<int> NudgeStep{1666};   // tracking panel's manual nudge, angle codes

  // The sonde's position, height and station time as one value.
  Guarded<SondeFix> Fix;

  Guarded<RangeRecordBytes> RangeRecord;
  Guarded<TrackRecord> TrackReply;
  Guarded<TrackRecord> TrackSmoothed;
  Guarded<TrackingHistory> Tracking;
  Guarded<ReceiverStateBytes> ReceiverState;
  Guarded<ReceiverExtraBytes> ReceiverExtra;
  Guarded<std::array<int, kReceiverChannels>> ChannelLevels;
  Guarded<MinuteRings> Minutes;

  // Telemetry channel 0 (serial telemetry module) and 1 (radar server), and
  // the calibration with the last accepted period that both share.
  std::array<Guarded<TelemetryChannel>, 2> Channels;
  TelemetryConverter Converter;

  // Filters of channel 0 humidity, range, azimuth and elevation.
  Guarded<TrendFilter> HumidityFilter;
  Guarded<TrendFilter> RangeFilter;
  Guarded<TrendFilter> AzimuthFilter;
  Guarded<TrendFilter> ElevationFilter;

  // Flight fields, kept by the flight recorder and the launch detection.
  Guarded<std::time_t> FlightStartTime;
  Guarded<std::string> FlightBase; // "/" + launch time "%Y%m%d-%H%M"
  Guarded<std::vector<int32_t>> PreLaunchTimes;
  Guarded<std::vector<LaunchSample>> PreLaunchSamples;
  std::atomic<int> GroundLayerPending{0};
  // dT and dU of the pre-flight check, for the protocol and the information file.
  Guarded<GroundDeviation> OnGroundError;
  std::atomic<int> KN4ABPending{0};

  // Whole seconds since the flight record opened, 0 while no flight runs,
  // on the tick count of setTickSource (the system's by default).
  int secondsSinceFlightStart() const;
  // The station's clock gives FlightStartTick; the raw file's seconds must
  // come from the same clock. Set once, before the acquisition thread starts.
  void setTickSource(std::function<uint32_t()> source) {
    tickSource_ = std::move(source);
    tickOrigin_ = tickNow();
  }
  int secondsSinceFlightStart(uint32_t nowTick) const;
  // The tick count of the station's clock.
  uint32_t tickNow() const;
  // The trend filters' sample clock: whole station seconds since the tick
  // source was set, read at each reading so that a busy machine cannot slow it.
  int sampleSecond() const { return int((tickNow() - tickOrigin_) / 1000u); }
  // Its calendar time (the system's by default), which names the raw file.
  void setCalendarSource(std::function<std::time_t()> source) { calendarSource_ = std::move(source); }
  std::time_t calendarNow() const;

private:
  std::function<uint32_t()> tickSource_;
  uint32_t tickOrigin_ = 0;
  std::function<std::time_t()> calendarSource_;
};

// Height of the sonde above the radar in km from slant range (km) and
// elevation (degrees), over an earth of 8/7 its radius for the refraction:
// the processor's heightFromSlantRange with the radar as its base, so the
// station shows and decides on the heights the processor will compute.
double sondeHeightKm(double rangeKm, double elevationDeg);

} // namespace telemetry
