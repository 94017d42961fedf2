#include "runtime/background_work.h"

namespace station {

BackgroundWork::BackgroundWork() : thread_(&BackgroundWork::run, this) {}

BackgroundWork::~BackgroundWork() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void BackgroundWork::post(std::function<void()> job, std::function<void()> done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.emplace_back(std::move(job), std::move(done));
    ++pending_;
  }
  wake_.notify_all();
}

bool BackgroundWork::busy() const {
  std::lock_guard lock(mutex_);
  return pending_ > 0;
}

void BackgroundWork::deliver() {
  for (;;) {
    std::function<void()> done;
    {
      std::lock_guard lock(mutex_);
      if (done_.empty()) {
        return;
      }
      done = std::move(done_.front());
      done_.pop_front();
      --pending_;
    }
    if (done) {
      done();
    }
  }
}

void BackgroundWork::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Jobs already posted still run at the end: a hand-off's copies are
    // made, a stopped loop is joined.
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) {
      return;
    }
    auto [job, done] = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
    done_.push_back(std::move(done));
    if (notifier_) {
      notifier_();
    }
  }
}

} // namespace station
