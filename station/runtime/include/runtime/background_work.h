#pragma once
// Work that must not hold up the station's owner thread (copies synced to
// disk, a thread or a process to wait for) runs here, one job after the
// other on a thread of its own. Each job's completion is queued and run on
// the owner's thread in deliver(), so the owner's objects are only ever
// touched there.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace station {

class BackgroundWork {
public:
  BackgroundWork();
  // Finishes the jobs already posted (their completions are dropped).
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork &) = delete;
  BackgroundWork &operator=(const BackgroundWork &) = delete;

  // `job` runs on the work thread, then `done` (if any) at the next deliver().
  void post(std::function<void()> job, std::function<void()> done = {});
  // Runs the completions that are ready, oldest first; owner's thread only.
  void deliver();
  // Jobs posted and not yet delivered.
  bool busy() const;
  // Called on the work thread when a completion is ready (the owner's event
  // loop may want a nudge); set before the first post().
  void setNotifier(std::function<void()> notifier) { notifier_ = std::move(notifier); }

private:
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs_;
  std::deque<std::function<void()>> done_;
  std::function<void()> notifier_;
  int pending_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

} // namespace station
