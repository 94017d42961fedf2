#include "messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace serversim {

namespace {

// The reference oscillator's period: long enough for a fine temperature
// resolution, short enough that the coldest temperature period still fits
// the station's 16-bit periods.
constexpr unsigned kReferencePeriod = 8000;

std::string format(const char *fmt, double a, double b = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

std::string frequencyText(char channel, double period) {
  const double reference = flightmodel::frequencyForPeriod(kReferencePeriod);
  const double frequency = flightmodel::frequencyForPeriod(static_cast<unsigned>(std::lround(period)));
  return std::string(1, channel) + format(" %.4f %.4f", reference, frequency);
}

} // namespace

struct MessageSource::Random {
  explicit Random(uint64_t seed) : noise(seed) {}
  flightmodel::NoiseSource noise;
};

MessageSource::MessageSource(const ServerSimOptions &options)
    : options_(options), random_(std::make_unique<Random>(options.seed)) {
  if (options_.flight) {
    flightmodel::FlightSettings settings;
    settings.atmosphere = *options_.flight;
    flight_ = std::make_unique<flightmodel::Flight>(settings);
  }
}

MessageSource::~MessageSource() = default;

SondeReading MessageSource::reading(double secondsSinceStart) const {
  if (!flight_) {
    return {};
  }
  const double t = std::max(0.0, (secondsSinceStart - options_.launchAfter) * options_.speed);
  const flightmodel::SondeState s = flight_->at(t);
  return {s.temperature, s.humidity};
}

std::vector<std::string> MessageSource::cycle(const SondeReading &r) const {
  if (options_.kind == 2) {
    return {format("TLM T1 %.2f", r.temperature), format("TLM H1 %.1f", r.humidity)};
  }
  const auto &cal = options_.calibration;
  const double ref = kReferencePeriod;
  std::vector<std::string> out;
  if (const auto p = flightmodel::temperaturePeriod(r.temperature, ref, cal); p && *p < 65535.5) {
    out.push_back(frequencyText('1', *p));
    out.push_back(frequencyText('2', *p));
  }
  if (const auto p = flightmodel::humidityPeriod(r.humidity, ref, cal, options_.kind); p && *p < 65535.5) {
    out.push_back(frequencyText('H', *p));
  }
  return out;
}

Frame MessageSource::clean(const std::string &text, const char *tag) const {
  Frame f;
  f.tag = tag;
  f.text = text.substr(0, kFrameSize - 1);
  std::memcpy(f.bytes.data(), f.text.data(), f.text.size());
  return f;
}

std::vector<Frame> MessageSource::opening() {
  if (options_.kind != 2) {
    return {};
  }
  const auto &c = options_.calibration;
  const std::pair<const char *, double> coefficients[] = {{"R1", c.r01}, {"R2", c.r02}, {"SA", c.a},
                                                          {"SB", c.b},   {"SC", c.c},   {"AK", c.k},
                                                          {"AN", c.n},   {"AM", c.m}};
  std::vector<Frame> out;
  for (const auto &[code, value] : coefficients) {
    out.push_back(clean(std::string("TLM CV ") + code + format(" %.7g", static_cast<float>(value)), "frame"));
  }
  return out;
}

Frame MessageSource::next(double secondsSinceStart) {
  auto &noise = random_->noise;
  if (options_.garbage > 0 && noise.uniform() < options_.garbage) {
    Frame f;
    f.tag = "garbage";
    for (auto &b : f.bytes) {
      b = static_cast<uint8_t>(noise.next() & 0xFF);
    }
    return f;
  }
  const auto texts = cycle(reading(secondsSinceStart));
  if (texts.empty()) {
    return clean("", "frame");
  }
  const std::string text = texts[position_++ % texts.size()];
  if (options_.shortMessages > 0 && noise.uniform() < options_.shortMessages) {
    // The last field goes missing: "TLM T1", "1 124.9922".
    return clean(text.substr(0, text.rfind(' ')), "short");
  }
  if (options_.noTerminator > 0 && noise.uniform() < options_.noTerminator) {
    Frame f = clean(text, "open");
    std::fill(f.bytes.begin() + static_cast<std::ptrdiff_t>(f.text.size()), f.bytes.end(), uint8_t(' '));
    return f;
  }
  return clean(text, "frame");
}

} // namespace serversim
