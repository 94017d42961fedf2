#include "flight_record.h"

#include "flightmodel/noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace flightsim {

using flightmodel::CorrelatedNoise;
using flightmodel::NoiseSource;

namespace {

// Errors of what the station records (one sigma, correlation time). Its radar
// values are smoothed, so their errors wander slowly; so do a sonde's sensors.
constexpr double kRangeSigma = 10;           // m
constexpr double kRangeMemory = 10;          // s
constexpr double kAngleSigma = 0.03;         // degrees
constexpr double kAngleMemory = 60;          // s
constexpr double kTemperatureSigma = 0.15;   // °C
constexpr double kHumiditySigma = 1.5;       // %
constexpr double kTelemetryMemory = 30;      // s
constexpr double kGroundPressureSigma = 0.3; // hPa, the station barometer

struct Gap {
  double start;
  double end;
};

// Gaps of minLength..maxLength seconds, one per `every` seconds of flight and
// at least one, never in the first or last minute.
std::vector<Gap> makeGaps(NoiseSource &rng, double duration, double every, double minLength,
                          double maxLength) {
  std::vector<Gap> gaps;
  if (duration < 120 + maxLength)
    return gaps;
  int count = 1 + static_cast<int>(duration / every);
  for (int i = 0; i < count; ++i) {
    double length = rng.uniform(minLength, maxLength);
    double start = rng.uniform(60, duration - 60 - length);
    gaps.push_back({start, start + length});
  }
  return gaps;
}

bool inGap(const std::vector<Gap> &gaps, double t) {
  return std::any_of(gaps.begin(), gaps.end(), [t](const Gap &g) { return t >= g.start && t < g.end; });
}

// Rounds as an operator types a reading; never yields a negative zero.
double typed(double value, double unit) {
  return std::round(value / unit) * unit + 0.0;
}

// The telemetry file rules of one channel. Channel 0 writes 999.9 only from
// the second invalid tick in a row (the first still shows the last value);
// channel 1 writes it at once.
class ChannelRecorder {
public:
  explicit ChannelRecorder(bool invalidAtOnce) : invalidAtOnce_(invalidAtOnce) {}

  TelemetryRow row(unsigned time, double temperature, double humidity, bool tempInvalid, bool humInvalid) {
    TelemetryRow r{time, value(temperature, tempInvalid, tempBefore_, lastTemp_),
                   value(humidity, humInvalid, humBefore_, lastHum_)};
    return r;
  }

  void start(double temperature, double humidity) {
    lastTemp_ = temperature;
    lastHum_ = humidity;
  }

private:
  double value(double measured, bool invalid, bool &before, double &last) const {
    double written;
    if (invalid && (before || invalidAtOnce_))
      written = kInvalidTelemetry;
    else if (invalid)
      written = last;
    else
      written = measured;
    before = invalid;
    if (!invalid)
      last = measured;
    return written;
  }

  bool invalidAtOnce_;
  bool tempBefore_ = false;
  bool humBefore_ = false;
  double lastTemp_ = 0;
  double lastHum_ = 0;
};

std::string defaultBase(std::time_t launch) {
  std::tm local{};
  localtime_r(&launch, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M", &local);
  return buf;
}

// Each spike in its row, the sign alternating from +.
void addSpikes(FlightRecord &rec, int count) {
  const SpikeRows at = spikeRows(rec.coordinates.size(), count);
  double sign = 1;
  for (std::size_t row : at.temperature) {
    for (auto *channel : {&rec.channel0, &rec.channel1}) {
      if (row < channel->size() && (*channel)[row].temperature != kInvalidTelemetry)
        (*channel)[row].temperature += sign * kTemperatureSpike;
    }
    sign = -sign;
  }
  sign = 1;
  for (std::size_t row : at.range) {
    if (row < rec.coordinates.size())
      rec.coordinates[row].rangeKm = std::max(0.0, rec.coordinates[row].rangeKm + sign * kRangeSpike / 1000);
    sign = -sign;
  }
}

} // namespace

SpikeRows spikeRows(std::size_t rows, int count) {
  SpikeRows at;
  if (count <= 0 || rows < 3)
    return at;
  const auto n = static_cast<std::size_t>(count);
  const std::size_t half = rows / (n + 1) / 2;
  for (std::size_t k = 1; k <= n; ++k) {
    const std::size_t row = k * rows / (n + 1);
    if (row > 0 && row + 1 < rows)
      at.temperature.push_back(row);
    if (row + half > 0 && row + half + 1 < rows)
      at.range.push_back(row + half);
  }
  return at;
}

flightmodel::FlightSettings flightSettings(const SimOptions &options) {
  flightmodel::FlightSettings s;
  s.atmosphere = options.atmosphere;
  s.sounding = options.sounding;
  s.stationHeight = options.altitude;
  // The station counts longitude positive to the west.
  s.site = flightmodel::LaunchSite{options.launch, double(options.latitude), -double(options.longitude)};
  s.ascentRate = options.ascent;
  s.burstHeight = options.burst;
  s.descentRate = options.descent;
  s.groundWind = options.groundWind;
  if (!s.groundWind) {
    // The operator reports the ground wind in whole degrees and m/s; the
    // model's wind at the ground is made to match what the file says.
    const flightmodel::Atmosphere air = s.sounding ? flightmodel::Atmosphere(*s.sounding)
                                                   : flightmodel::Atmosphere(s.atmosphere, s.stationHeight);
    flightmodel::Wind w = air.wind(s.stationHeight);
    s.groundWind = flightmodel::Wind{std::fmod(typed(w.direction, 1), 360.0), typed(w.speed, 1)};
  }
  return s;
}

FlightRecord simulateRecord(const SimOptions &options) {
  const flightmodel::Flight flight(flightSettings(options));
  NoiseSource root(options.seed);
  CorrelatedNoise rangeNoise(root.split(), kRangeSigma, kRangeMemory);
  CorrelatedNoise azimuthNoise(root.split(), kAngleSigma, kAngleMemory);
  CorrelatedNoise elevationNoise(root.split(), kAngleSigma, kAngleMemory);
  // Both channels decode the same sensors, each with its own small errors.
  CorrelatedNoise temperatureNoise0(root.split(), kTemperatureSigma, kTelemetryMemory);
  CorrelatedNoise humidityNoise0(root.split(), kHumiditySigma, kTelemetryMemory);
  CorrelatedNoise temperatureNoise1(root.split(), kTemperatureSigma, kTelemetryMemory);
  CorrelatedNoise humidityNoise1(root.split(), kHumiditySigma, kTelemetryMemory);
  NoiseSource groundNoise = root.split();
  NoiseSource gapChance = root.split();
  auto jitter = [&](NoiseSource &rng, double sigma) { return options.noise ? rng.gaussian(sigma) : 0.0; };
  const double step = options.step;

  FlightRecord rec;
  rec.base = options.base.empty() ? defaultBase(options.launch) : options.base;

  // What the operator entered before the launch.
  const flightmodel::SondeState ground = flight.at(0);
  const flightmodel::Wind groundWind = *flight.settings().groundWind;
  const float groundTemp = float(typed(ground.temperature + jitter(groundNoise, kTemperatureSigma), 0.1));
  const float groundHum =
      float(std::clamp(typed(ground.humidity + jitter(groundNoise, kHumiditySigma), 1), 0.0, 100.0));
  InfoValues &info = rec.info;
  info.stationIndex = options.stationIndex;
  info.longitude = options.longitude;
  info.latitude = options.latitude;
  info.altitude = options.altitude;
  info.groundPressure = float(typed(ground.pressure + jitter(groundNoise, kGroundPressureSigma), 0.1));
  info.groundWindDirection = float(groundWind.direction);
  info.groundWindSpeed = float(groundWind.speed);
  info.humidityError = float(typed(jitter(groundNoise, 1.5), 0.1));
  info.temperatureError = float(typed(jitter(groundNoise, 0.2), 0.1));
  if (options.processorType == 1 || options.processorType == 2) {
    std::tm tm{};
    if (options.processorType == 1)
      gmtime_r(&options.launch, &tm);
    else
      localtime_r(&options.launch, &tm);
    info.start = tm;
  }
  info.cloud = options.cloud;
  info.fmCode = options.fmCode;

  std::vector<Gap> radarGaps, tempGaps0, humGaps0, tempGaps1, humGaps1;
  if (options.dropouts) {
    double d = flight.duration();
    radarGaps = makeGaps(gapChance, d, 1800, 20, 120);
    tempGaps0 = makeGaps(gapChance, d, 1500, 5, 60);
    humGaps0 = makeGaps(gapChance, d, 1500, 5, 60);
    tempGaps1 = makeGaps(gapChance, d, 1500, 15, 90);
    humGaps1 = makeGaps(gapChance, d, 1500, 15, 90);
  }

  ChannelRecorder channel0(false);
  ChannelRecorder channel1(true);
  const auto rows = static_cast<std::size_t>(flight.duration() / options.step) + 1;
  rec.coordinates.reserve(rows);
  rec.channel0.reserve(rows);
  rec.channel1.reserve(rows);
  rec.truth.reserve(rows);
  for (std::size_t k = 0; k < rows; ++k) {
    const auto time = static_cast<unsigned>(k * static_cast<std::size_t>(options.step));
    const flightmodel::SondeState s = flight.at(time);
    rec.truth.push_back(s);

    CoordinateRow c{time, s.radar.slantRange / 1000, s.radar.azimuth * 180 / std::numbers::pi,
                    s.radar.elevation * 180 / std::numbers::pi};
    if (options.noise) {
      double dt = k == 0 ? 0 : step;
      c.rangeKm = std::max(0.0, c.rangeKm + rangeNoise.next(dt) / 1000);
      c.azimuthDeg += azimuthNoise.next(dt);
      c.elevationDeg += elevationNoise.next(dt);
      if (c.elevationDeg > 90) { // as the station normalises its angles
        c.azimuthDeg += 180;
        c.elevationDeg = 180 - c.elevationDeg;
      }
      c.azimuthDeg = std::fmod(c.azimuthDeg + 720, 360.0);
    }
    if (k > 0 && inGap(radarGaps, time)) {
      // Lost track: the station keeps writing the last coordinates it had.
      c = rec.coordinates.back();
      c.time = time;
    }
    rec.coordinates.push_back(c);

    if (k == 0) {
      // The first telemetry rows carry the ground observation.
      rec.channel0.push_back({0, groundTemp, groundHum});
      rec.channel1.push_back({0, groundTemp, groundHum});
      channel0.start(groundTemp, groundHum);
      channel1.start(groundTemp, groundHum);
      continue;
    }
    auto measured = [&](CorrelatedNoise &temperatureNoise, CorrelatedNoise &humidityNoise) {
      double t = s.sensorTemperature + (options.noise ? temperatureNoise.next(step) : 0.0);
      double u = std::clamp(s.humidity + (options.noise ? humidityNoise.next(step) : 0.0), 0.0, 100.0);
      return std::pair{t, u};
    };
    auto [t0, u0] = measured(temperatureNoise0, humidityNoise0);
    rec.channel0.push_back(channel0.row(time, t0, u0, inGap(tempGaps0, time), inGap(humGaps0, time)));
    auto [t1, u1] = measured(temperatureNoise1, humidityNoise1);
    rec.channel1.push_back(channel1.row(time, t1, u1, inGap(tempGaps1, time), inGap(humGaps1, time)));
  }
  addSpikes(rec, options.spikes);
  return rec;
}

} // namespace flightsim
