#include "testing/in_process_radar.h"

#include "radarsim/modules.h"
#include "radarsim/wire.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

std::function<double()> InProcessRadar::realSeconds() {
  const auto start = std::chrono::steady_clock::now();
  return [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

std::unique_ptr<InProcessRadar> InProcessRadar::fromSimOptions(const std::vector<std::string> &args,
                                                               std::function<double()> seconds,
                                                               std::string &error) {
  InProcessRadarOptions options;
  std::optional<flightmodel::AtmosphereKind> flight;
  std::optional<radarsim::SondeView> standing;
  double speed = 1, launchAfter = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (i + 1 >= args.size()) {
      error = "missing value after " + a;
      return nullptr;
    }
    const std::string &v = args[++i];
    std::vector<double> x;
    bool ok = true;
    if (a == "--baud" || a == "--trace") {
    } else if (a == "--truth") {
      options.truthPath = v;
    } else if (a == "--silent") {
      const int address = radarsim::moduleAddressOf(v);
      ok = address >= 0;
      options.silent.insert(uint8_t(address));
    } else if (a == "--sonde") {
      ok = radarsim::optionNumbers(v, 3, x);
      if (ok) {
        radarsim::SondeView view = radarsim::LaunchPointSonde().at(0);
        view.rangeKm = x[0];
        view.azimuthDeg = std::fmod(std::fmod(x[1], 360.0) + 360.0, 360.0);
        view.elevationDeg = x[2];
        view.heightM = 1000 * x[0] * std::sin(x[2] * M_PI / 180.0);
        standing = view;
      }
    } else if (a == "--antenna") {
      ok = radarsim::optionNumbers(v, 2, x);
      if (ok) {
        options.antenna = std::make_pair(x[0], x[1]);
      }
    } else if (a == "--flight") {
      flight = flightmodel::parseAtmosphereKind(v);
      ok = flight.has_value();
    } else if (a == "--speed" || a == "--launch-after") {
      ok = radarsim::optionNumbers(v, 1, x) && x[0] >= 0;
      (a == "--speed" ? speed : launchAfter) = ok ? x[0] : 0;
    } else if (a == "--calib") {
      ok = radarsim::optionNumbers(v, 8, x);
      if (ok) {
        options.calibration = {x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]};
      }
    } else if (a == "--seed") {
      ok = radarsim::optionNumbers(v, 1, x) && x[0] >= 0;
      options.seed = ok ? unsigned(x[0]) : 1;
    } else if (a == "--corrupt" || a == "--bad-checksum" || a == "--wrong-echo" || a == "--truncate" ||
               a == "--garbage") {
      ok = radarsim::optionNumbers(v, 1, x) && x[0] >= 0 && x[0] <= 1;
      double &slot = a == "--corrupt"        ? options.faults.corrupt
                     : a == "--bad-checksum" ? options.faults.badChecksum
                     : a == "--wrong-echo"   ? options.faults.wrongEcho
                     : a == "--truncate"     ? options.faults.truncate
                                             : options.faults.garbage;
      slot = ok ? x[0] : 0;
    } else {
      error = "not for the radar in the test's process: " + a;
      return nullptr;
    }
    if (!ok) {
      error = "bad value " + v + " for " + a;
      return nullptr;
    }
  }
  std::unique_ptr<radarsim::SondeSource> sonde;
  if (flight) {
    flightmodel::FlightSettings settings;
    settings.atmosphere = *flight;
    sonde = std::make_unique<radarsim::FlightSonde>(settings, speed, launchAfter);
  } else if (standing) {
    sonde = std::make_unique<radarsim::LaunchPointSonde>(*standing);
  } else {
    sonde = std::make_unique<radarsim::LaunchPointSonde>();
  }
  return std::make_unique<InProcessRadar>(std::move(sonde), std::move(seconds), std::move(options));
}

// The two lines as the link sees them; each call goes to the radar.
class InProcessRadar::Lines : public telemetry::LineTransport {
public:
  explicit Lines(InProcessRadar &radar) : radar_(radar) {}
  bool writeSelector(const uint8_t *data, size_t size, int) override {
    if (size > 0) {
      radar_.selected(data[size - 1]);
    }
    return true;
  }
  void discardInput() override { radar_.discard(); }
  bool write(const uint8_t *data, size_t size, int) override {
    radar_.received(data, size);
    return true;
  }
  // The reply is there at once, or there is none: silence ends the read
  // without the time-out's wait.
  long read(uint8_t *buf, size_t cap, int, int, const CompleteFn &) override {
    return static_cast<long>(radar_.take(buf, cap));
  }

private:
  InProcessRadar &radar_;
};

InProcessRadar::InProcessRadar(std::unique_ptr<radarsim::SondeSource> sonde, std::function<double()> seconds,
                               InProcessRadarOptions options)
    : sonde_(std::move(sonde)), seconds_(std::move(seconds)), options_(std::move(options)),
      complex_(*sonde_, options_.calibration), faults_(options_.faults, options_.seed) {
  if (options_.antenna) {
    complex_.setAntenna(options_.antenna->first, options_.antenna->second);
  }
  if (!options_.truthPath.empty()) {
    truth_ = std::fopen(options_.truthPath.c_str(), "w");
    if (truth_) {
      std::fprintf(truth_, "# seconds\tflight_s\trange_m\tazimuth_deg\televation_deg\theight_m\t"
                           "temperature_C\thumidity_pct\tantenna_az_code\tantenna_el_code\n");
      std::fflush(truth_);
    }
  }
}

InProcessRadar::~InProcessRadar() {
  if (truth_) {
    std::fclose(truth_);
  }
}

std::string InProcessRadar::trace() const {
  std::lock_guard lock(mutex_);
  std::string out;
  char tag[16];
  for (const auto &[address, bytes] : requests_) {
    std::string name = radarsim::moduleTag(address);
    std::snprintf(tag, sizeof tag, "%-5s", name.empty() ? "?" : name.c_str());
    out += std::string(tag) + " <- " + bytes + "\n";
  }
  return out;
}

void InProcessRadar::writeTruth(double seconds) {
  // On the model's own time axis (the station clock of the test), so that a
  // test can match it against what the station showed at that time.
  if (!truth_ || (lastTruth_ && seconds - *lastTruth_ < 0.02)) {
    return;
  }
  lastTruth_ = seconds;
  const radarsim::SondeView s = sonde_->at(seconds);
  std::fprintf(truth_, "%.6f\t%.3f\t%.2f\t%.5f\t%.5f\t%.2f\t%.3f\t%.3f\t%.1f\t%.1f\n", seconds,
               s.flightSeconds, s.rangeKm * 1000, s.azimuthDeg, s.elevationDeg, s.heightM, s.temperatureC,
               s.humidityPct, complex_.azimuthCode(), complex_.elevationCode());
  std::fflush(truth_);
}

std::unique_ptr<telemetry::LineTransport> InProcessRadar::transport() {
  return std::make_unique<Lines>(*this);
}

void InProcessRadar::release() {
  sonde_->release(seconds_());
}

void InProcessRadar::setSilent(uint8_t address, bool silent) {
  std::lock_guard lock(mutex_);
  if (silent) {
    options_.silent.insert(address);
  } else {
    options_.silent.erase(address);
  }
}

int InProcessRadar::requestsSeen(const std::string &hexPrefix, std::optional<uint8_t> address) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](const auto &r) {
    return (!address || r.first == *address) && r.second.starts_with(hexPrefix);
  }));
}

radarsim::SondeView InProcessRadar::sonde() const {
  return sonde_->at(seconds_());
}

void InProcessRadar::selected(uint8_t address) {
  std::lock_guard lock(mutex_);
  address_ = address;
}

void InProcessRadar::discard() {
  std::lock_guard lock(mutex_);
  pending_.clear();
}

void InProcessRadar::received(const uint8_t *data, size_t size) {
  std::lock_guard lock(mutex_);
  assembler_.feed(data, size);
  radarsim::RequestAssembler::Request request;
  while (assembler_.next(request)) {
    // A module restarts on every request: an unread reply is gone.
    pending_.clear();
    if (!request.checksumOk) {
      continue;
    }
    requests_.emplace_back(address_, radarsim::hexText(request.data));
    if (options_.silent.count(address_)) {
      continue;
    }
    const double t = seconds_();
    const auto reply = complex_.reply(address_, request.data, t);
    writeTruth(t);
    if (reply) {
      std::string applied;
      pending_ = faults_.apply(*reply, applied);
    }
  }
}

size_t InProcessRadar::take(uint8_t *buf, size_t cap) {
  std::lock_guard lock(mutex_);
  const size_t n = std::min(cap, pending_.size());
  std::copy_n(pending_.begin(), n, buf);
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(n));
  return n;
}

std::unique_ptr<InProcessRadar> radarBehind(telemetry::SerialLink &link,
                                            const std::vector<std::string> &simOptions) {
  std::string error;
  auto radar = InProcessRadar::fromSimOptions(simOptions, InProcessRadar::realSeconds(), error);
  if (!radar) {
    std::fprintf(stderr, "radarBehind: %s\n", error.c_str());
    return nullptr;
  }
  if (link.open(radar->transport()) != telemetry::kLinkOk) {
    return nullptr;
  }
  return radar;
}
