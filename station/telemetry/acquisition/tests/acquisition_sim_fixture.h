#pragma once
// The acquisition loop against radar-complex-sim: a link at 115200 baud, a
// fresh measurement state, an archive directory and an observer that counts
// what the loop tells it.
#include "telemetry/acquisition_loop.h"
#include "testing/radar_sim_process.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

// Counts notifications (they come on the acquisition thread).
class CountingObserver : public telemetry::AcquisitionObserver {
public:
  void modulesRefresh() override { note("modules"); }
  void phaseDone(int phase) override { note("phase" + std::to_string(phase)); }
  void rangeRefresh() override { note("range"); }
  void transceiverRefresh() override { note("transceiver"); }
  void receiverTuned(int n) override { note("tuned" + std::to_string(n)); }
  void transmitterTuned(int) override { note("transmitter"); }
  void flipOverShown(std::string_view) override { note("flip shown"); }
  void flipOverHidden() override { note("flip hidden"); }

  int count(const std::string &what) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(what);
    return it == counts_.end() ? 0 : it->second;
  }
  // Waits until `what` has been seen `times` times; false on time-out.
  bool waitFor(const std::string &what, int times, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return seen_.wait_for(lock, timeout, [&] { return counts_[what] >= times; });
  }

private:
  void note(const std::string &what) {
    {
      std::lock_guard lock(mutex_);
      ++counts_[what];
    }
    seen_.notify_all();
  }
  mutable std::mutex mutex_;
  std::condition_variable seen_;
  std::map<std::string, int> counts_;
};

inline const char *kFastLine = "115200,n,8,1";

// Simulator options with the fast line's pace.
inline std::vector<std::string> fastSim(std::vector<std::string> options = {}) {
  options.insert(options.begin(), {"--baud", "115200"});
  return options;
}

inline telemetry::AcquisitionSettings fastSettings(const std::filesystem::path &archive) {
  telemetry::AcquisitionSettings s;
  s.LoopDelay = 5;
  s.DistanceShift = 0;
  s.ArchiveFileDir = archive.string();
  return s;
}
