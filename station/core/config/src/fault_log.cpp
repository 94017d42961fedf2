/*
 * Tracks recurring faults by their log name, so the work log gets one line when a fault begins and
 * one when it ends, with its count and length. occurred and raised both feed report, which creates
 * or updates an entry under the mutex. raised marks the entry held, so only cleared can end it,
 * while settle ends unheld faults after quietMs_ without an occurrence. closeAll names the faults
 * still open at exit. After each change, notify passes the screen names and counts to the
 * listener.
 */
#include "station/fault_log.h"

#include "station/work_log.h"

#include <iterator>

namespace station {

FaultLog::FaultLog(WorkLog &log, uint32_t quietMs) : log_(log), quietMs_(quietMs) {}

void FaultLog::occurred(const FaultName &name, long n, uint32_t now) {
  // A zero or negative count is no occurrence, so a cycle with nothing wrong neither begins a
  // fault nor refreshes its last time.
  if (n > 0) {
    report(name, n, now, false);
  }
}

void FaultLog::raised(const FaultName &name, uint32_t now, long n) {
  report(name, n, now, true);
}

void FaultLog::report(const FaultName &name, long n, uint32_t now, bool held) {
  {
    std::lock_guard lock(mutex_);
    auto [it, fresh] = faults_.try_emplace(name.log);
    Entry &e = it->second;
    if (fresh) {
      e.screen = name.screen;
      e.began = now;
      log_.writef("*Fault begun: %s", name.log.c_str());
    }
    // Once held, an entry stays held; later occurred() calls cannot make settle end it.
    e.held = e.held || held;
    e.count += n;
    e.last = now;
  }
  // Called after the lock is released, because notify takes the lock itself.
  notify();
}

void FaultLog::end(std::map<std::string, Entry>::iterator it, uint32_t now) {
  const Entry &e = it->second;
  // Tick counts wrap; the difference does not.
  const uint32_t lasted = (now - e.began) / 1000u;
  log_.writef("*Fault ended: %s (%ld in %u s)", it->first.c_str(), e.count, lasted);
  // Callers hold mutex_ and must not use the iterator afterwards.
  faults_.erase(it);
}

void FaultLog::cleared(const std::string &logName, uint32_t now) {
  {
    std::lock_guard lock(mutex_);
    const auto it = faults_.find(logName);
    if (it == faults_.end()) {
      return;
    }
    end(it, now);
  }
  notify();
}

void FaultLog::settle(uint32_t now) {
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end();) {
      // Taken before end() can erase the current entry.
      const auto next = std::next(it);
      // The signed difference stays small across a tick wrap, and a last time slightly after now
      // counts as negative rather than as a huge quiet spell.
      if (!it->second.held && int32_t(now - it->second.last) >= int32_t(quietMs_)) {
        end(it, now);
        changed = true;
      }
      it = next;
    }
  }
  if (changed) {
    notify();
  }
}

void FaultLog::closeAll(uint32_t now) {
  {
    std::lock_guard lock(mutex_);
    if (faults_.empty()) {
      return;
    }
    for (const auto &[key, e] : faults_) {
      log_.writef("*Fault lasting at exit: %s (%ld in %u s)", key.c_str(), e.count, (now - e.began) / 1000u);
    }
    faults_.clear();
  }
  notify();
}

std::vector<ActiveFault> FaultLog::activeLocked() const {
  std::vector<ActiveFault> out;
  for (const auto &[key, e] : faults_) {
    out.push_back({e.screen, e.count});
  }
  return out;
}

std::vector<ActiveFault> FaultLog::active() const {
  std::lock_guard lock(mutex_);
  return activeLocked();
}

void FaultLog::setListener(std::function<void(const std::vector<ActiveFault> &)> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

// The listener and the list are copied under the lock and the call is made outside it, so the
// listener may call active() without deadlocking.
void FaultLog::notify() {
  std::function<void(const std::vector<ActiveFault> &)> listener;
  std::vector<ActiveFault> faults;
  {
    std::lock_guard lock(mutex_);
    listener = listener_;
    faults = activeLocked();
  }
  if (listener) {
    listener(faults);
  }
}

} // namespace station
