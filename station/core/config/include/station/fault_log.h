#pragma once
// The faults the station detects, each named in the work log once when it
// begins and once when it ends (with how often it occurred), and listed for
// the screen while it lasts. A fault is one source and one kind ("range
// finder link: no reply"); its occurrences are counted, not logged one by
// one, so a line that keeps failing cannot fill the disk.
//
// Two ways a fault ends: a sporadic one (link errors) after a quiet spell of
// station time without a new occurrence; a held one (a file that cannot be
// created, a value that cannot be written, a range that stays invalid) when
// its source reports it cleared.
//
// Any thread may report; the times are the station clock's tick counts.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace station {

class WorkLog;

struct FaultName {
  std::string log;    // the work log's (Latin) name
  std::string screen; // the operator's name
};

struct ActiveFault {
  std::string screen;
  long count = 0;
};

class FaultLog {
public:
  static constexpr uint32_t kDefaultQuietMs = 60000;

  explicit FaultLog(WorkLog &log, uint32_t quietMs = kDefaultQuietMs);

  // `n` more occurrences of a sporadic fault at station tick `now`.
  void occurred(const FaultName &name, long n, uint32_t now);
  // A held fault: begins at its first report, lasts until cleared().
  void raised(const FaultName &name, uint32_t now, long n = 1);
  void cleared(const std::string &logName, uint32_t now);
  // Ends the sporadic faults quiet for the quiet spell; once a cycle.
  void settle(uint32_t now);
  // The station closes: the faults that still last are named as such, so
  // that every beginning in the log has its closing line.
  void closeAll(uint32_t now);

  std::vector<ActiveFault> active() const;
  // Told the active faults whenever one begins, ends or is counted again;
  // on the reporting thread, with no lock of the log held.
  void setListener(std::function<void(const std::vector<ActiveFault> &)> listener);

private:
  struct Entry {
    std::string screen;
    bool held = false;
    long count = 0;
    uint32_t began = 0;
    uint32_t last = 0;
  };
  void report(const FaultName &name, long n, uint32_t now, bool held);
  void end(std::map<std::string, Entry>::iterator it, uint32_t now);
  void notify();
  std::vector<ActiveFault> activeLocked() const;

  WorkLog &log_;
  const uint32_t quietMs_;
  mutable std::mutex mutex_;
  std::map<std::string, Entry> faults_;
  std::function<void(const std::vector<ActiveFault> &)> listener_;
};

} // namespace station
