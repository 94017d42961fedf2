#pragma once
// Everything the processor knows about one flight: the radar coordinate
// samples, the radiosonde samples and the values of the flight information file.
#include "engine/circular_buffer.h"
#include "engine/missing.h"
#include "engine/probe_data_collector.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zuf {

// The station and launch values of the ".info" file.
struct FlightInfo {
  int startMinute = 0;
  int startHour = 0;
  int startDay = 0;
  int startMonth = 0;
  int startYear = 0;
  float stationLongitude = 0;    // degrees
  float stationLatitude = 0;     // degrees
  float stationHeight = 0;       // m above sea level
  float groundPressure = 0;      // hPa
  float groundWindDirection = 0; // degrees
  float groundWindSpeed = 0;     // m/s
  float groundHumidityError = kMissing;
  float groundTemperatureError = kMissing;
  std::string nebulosityCode; // UTF-8
  int stationIndex = 0;
  std::string radiosondeType; // the sonde kind's code as written by the station ("//" when unknown)
  // Keys that newer stations write after the others; older files lack them.
  int startSecond = 0;
  std::string wigosId;           // "series-issuer-issue-local"; empty: formed from the index
  std::string sondeSerialNumber; // UTF-8; empty when not written
};

class FlightDataCollector : public ProbeDataCollector {
public:
  using TickSource = std::function<std::uint32_t()>;
  using Event = std::function<void()>;
  using HeightPublisher = std::function<void(double height)>;

  // An empty collector; the tick source is the system tick unless a test gives one.
  explicit FlightDataCollector(TickSource tick = {});
  // A copy for reading: series, launch, station and ground values and the start tick.
  // It starts with no listeners, an empty height buffer and a fresh height indicator.
  FlightDataCollector(const FlightDataCollector &other);
  FlightDataCollector &operator=(const FlightDataCollector &) = delete;

  void addCoordinates(double azimuth, double elevation, double range, double time) override;
  void addProbeData(double temperature, double humidity, double time) override;
  // Seconds since construction, to two decimals.
  double getFlightTime(std::uint32_t tick) const override;

  // Radiosonde series, parallel: °C, %, seconds from launch (strictly increasing).
  const std::vector<float> &temperatures() const { return temperatures_; }
  const std::vector<float> &humidities() const { return humidities_; }
  const std::vector<float> &probeTimes() const { return probeTimes_; }
  std::vector<float> &temperatures() { return temperatures_; }
  std::vector<float> &humidities() { return humidities_; }
  std::vector<float> &probeTimes() { return probeTimes_; }
  // Radar series, parallel: radians, radians, metres, seconds (strictly increasing).
  const std::vector<float> &azimuths() const { return azimuths_; }
  const std::vector<float> &elevations() const { return elevations_; }
  const std::vector<float> &ranges() const { return ranges_; }
  const std::vector<float> &coordinateTimes() const { return coordinateTimes_; }

  const FlightInfo &info() const { return info_; }
  FlightInfo &info() { return info_; }
  std::uint32_t startTick() const { return startTick_; }

  // The newest approximate heights above the radar with their times.
  const CircularBuffer<CrdAndTimePair> &recentHeights() const { return recentHeights_; }
  // The ascent check has seen no plausible ascent rate for more than 30 s.
  bool ascentLost() const { return ascentLost_; }
  // The last height the indicator published ("CurrentHeight"); -9999 before the first.
  double currentHeight() const { return currentHeight_; }

  // Listeners of the ascent and descent checks; none is connected in the processor.
  void setOutOfRangeFor100sListener(Event listener) { outOfRange100_ = std::move(listener); }
  void setOutOfRangeFor30sListener(Event listener) { outOfRange30_ = std::move(listener); }
  void setDescentListener(Event listener) { descent_ = std::move(listener); }
  void setHeightPublisher(HeightPublisher publisher) { publishHeight_ = std::move(publisher); }

private:
  struct HeightIndicator {
    bool firstSample = true;
    bool rateKnown = false;
    double referenceTime = 0;
    std::uint32_t referenceTick = 0;
    double referenceHeight = 0;
    double rate = 0;
  };

  std::uint32_t now() const;
  void updateHeightIndicator(double elevation, double range, double time);
  void checkDescent();
  void checkAscent(double height, double time);

  TickSource tick_;
  std::vector<float> temperatures_, humidities_, probeTimes_;
  std::vector<float> azimuths_, elevations_, ranges_, coordinateTimes_;
  std::uint32_t startTick_ = 0;
  FlightInfo info_;

  HeightIndicator indicator_;
  double currentHeight_ = kMissing;
  float lastAcceptedHeight_ = 0;
  float lastAcceptedTime_ = 0;
  bool ascentLost_ = false;
  CircularBuffer<CrdAndTimePair> recentHeights_;
  std::vector<double> descentHeights_, descentTimes_; // scratch of the descent check
  Event outOfRange100_, outOfRange30_, descent_;
  HeightPublisher publishHeight_;
};

} // namespace zuf
