#include "simulator.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace radarsim {

Simulator::Simulator(SimConfig config, SondeSource &sonde)
    : config_(std::move(config)), sonde_(sonde), complex_(sonde, config_.calibration),
      faults_(config_.faults, config_.seed), start_(Clock::now()),
      byteTime_(std::chrono::nanoseconds(10'000'000'000LL / std::max(1, config_.baud))) {
  if (config_.antenna) {
    complex_.setAntenna(config_.antenna->first, config_.antenna->second);
  }
}

Simulator::~Simulator() {
  if (trace_) {
    std::fclose(trace_);
  }
  if (truth_) {
    std::fclose(truth_);
  }
}

bool Simulator::start(std::string &error) {
  if (!config_.tracePath.empty()) {
    trace_ = std::fopen(config_.tracePath.c_str(), "w");
    if (!trace_) {
      error = "cannot write the trace " + config_.tracePath;
      return false;
    }
  }
  if (!config_.truthPath.empty()) {
    truth_ = std::fopen(config_.truthPath.c_str(), "w");
    if (!truth_) {
      error = "cannot write the truth " + config_.truthPath;
      return false;
    }
    std::fprintf(truth_, "# monotonic_s\tflight_s\trange_m\tazimuth_deg\televation_deg\theight_m\t"
                         "temperature_C\thumidity_pct\tantenna_az_code\tantenna_el_code\n");
    std::fflush(truth_);
  }
  return data_.create(config_.linkDir / "data", error) &&
         selector_.create(config_.linkDir / "selector", error);
}

void Simulator::removeLinks() {
  data_.removeLink();
  selector_.removeLink();
}

double Simulator::now() const {
  return std::chrono::duration<double>(Clock::now() - start_).count();
}

void Simulator::trace(const char *direction, const Bytes &bytes, const std::string &note) {
  if (!trace_) {
    return;
  }
  std::string tag = moduleTag(address_);
  if (tag.empty()) {
    tag = "addr" + std::to_string(address_);
  }
  std::fprintf(trace_, "%10.3f %-5s %s %s%s\n", now(), tag.c_str(), direction, hexText(bytes).c_str(),
               note.c_str());
  std::fflush(trace_);
}

void Simulator::writeTruth() {
  const Clock::time_point now = Clock::now();
  if (!truth_ || now - lastTruth_ < std::chrono::milliseconds(20)) {
    return;
  }
  lastTruth_ = now;
  const SondeView s = sonde_.at(this->now());
  std::fprintf(truth_, "%.6f\t%.3f\t%.2f\t%.5f\t%.5f\t%.2f\t%.3f\t%.3f\t%.1f\t%.1f\n",
               std::chrono::duration<double>(now.time_since_epoch()).count(), s.flightSeconds,
               s.rangeKm * 1000, s.azimuthDeg, s.elevationDeg, s.heightM, s.temperatureC, s.humidityPct,
               complex_.azimuthCode(), complex_.elevationCode());
  std::fflush(truth_);
}

void Simulator::drainSelector() {
  uint8_t buf[64];
  while (true) {
    const ssize_t n = ::read(selector_.master(), buf, sizeof buf);
    if (n <= 0) {
      return;
    }
    // The last byte written to the selector is the connected module.
    address_ = buf[n - 1];
    addressFresh_ = true;
  }
}

void Simulator::run(const std::atomic<bool> &stop, int wakeFd, std::atomic<bool> *release) {
  uint8_t buf[512];
  Clock::time_point firstByte = Clock::now();
  while (!stop) {
    if (release && release->exchange(false)) {
      sonde_.release(now());
      trace("--", {}, "balloon released");
    }
    pollfd fds[3] = {{selector_.master(), POLLIN, 0}, {data_.master(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int r = ::poll(fds, wakeFd >= 0 ? 3 : 2, 200);
    if (r < 0 && errno != EINTR) {
      return;
    }
    if (r <= 0) {
      continue;
    }
    // No station on a line shows as a hang-up; wait for it to come back.
    if ((fds[0].revents | fds[1].revents) & POLLHUP && !((fds[0].revents | fds[1].revents) & POLLIN)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    drainSelector();
    if (fds[1].revents & POLLIN) {
      const ssize_t n = ::read(data_.master(), buf, sizeof buf);
      if (n > 0) {
        if (!assembler_.pending()) {
          firstByte = Clock::now();
        }
        assembler_.feed(buf, size_t(n));
        RequestAssembler::Request request;
        while (assembler_.next(request)) {
          handle(request, firstByte);
          firstByte = Clock::now();
        }
      }
    }
  }
}

void Simulator::handle(const RequestAssembler::Request &request, Clock::time_point arrived) {
  // The request takes its wire time to arrive; the module answers after that.
  std::this_thread::sleep_until(arrived + byteTime_ * request.wireBytes);
  // The station selects the module before every request, but the two
  // pseudo-terminals deliver independently: the selector byte may still be
  // on its way when the request is already here. Give it a moment.
  drainSelector();
  const auto selectorDeadline = Clock::now() + std::chrono::milliseconds(20);
  while (!addressFresh_ && Clock::now() < selectorDeadline) {
    pollfd p{selector_.master(), POLLIN, 0};
    ::poll(&p, 1, 1);
    drainSelector();
  }
  addressFresh_ = false;
  if (!request.checksumOk) {
    trace("<-", request.data, "  (bad checksum, ignored)");
    return;
  }
  trace("<-", request.data, "");
  if (config_.silent.count(address_)) {
    trace("--", {}, "silent");
    return;
  }
  auto reply = complex_.reply(address_, request.data, now());
  writeTruth();
  if (!reply) {
    trace("--", {}, "no reply to this request");
    return;
  }
  std::string applied;
  const Bytes wire = faults_.apply(*reply, applied);
  trace("->", *reply, applied.empty() ? "" : "  fault:" + applied);
  send(wire);
}

void Simulator::send(const Bytes &wire) {
  const auto gap = byteTime_ + std::chrono::milliseconds(faults_.slowBytesMs());
  const auto begin = Clock::now();
  size_t sent = 0;
  while (sent < wire.size()) {
    const auto elapsed = Clock::now() - begin;
    // Bytes due by now at the line's pace: byte i leaves at begin + i*gap.
    const size_t due = std::min(wire.size(), size_t(elapsed / gap) + 1);
    while (sent < due) {
      const ssize_t n = ::write(data_.master(), wire.data() + sent, due - sent);
      if (n > 0) {
        sent += size_t(n);
      } else if (n < 0 && errno == EAGAIN) {
        pollfd p{data_.master(), POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0) {
          return;
        }
      } else if (!(n < 0 && errno == EINTR)) {
        return;
      }
    }
    if (sent >= wire.size()) {
      break;
    }
    // Wait for the next byte's moment; a new request cuts the reply off, as
    // a module restarts on every request.
    const auto next = begin + gap * sent;
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(next - Clock::now());
    if (wait.count() > 0) {
      pollfd p{data_.master(), POLLIN, 0};
      timespec ts{time_t(wait.count() / 1'000'000'000), long(wait.count() % 1'000'000'000)};
      if (::ppoll(&p, 1, &ts, nullptr) > 0 && (p.revents & POLLIN)) {
        trace("--", {}, "reply cut off by a new request");
        return;
      }
    }
  }
}

} // namespace radarsim
