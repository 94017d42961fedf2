/*
 * Queues completion messages for their owner: post appends under the mutex and wakes any waiter,
 * and take and waitTake remove messages oldest first.
 */
#include "telemetry/link_command.h"

#include <chrono>

namespace telemetry {

void LinkMailbox::post(const LinkMessage &message) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
  }
  cv_.notify_all();
}

std::optional<LinkMessage> LinkMailbox::take() {
  // A zero wait checks once and returns nothing when the mailbox is empty.
  return waitTake(0);
}

std::optional<LinkMessage> LinkMailbox::waitTake(int timeoutMs) {
  std::unique_lock lock(mutex_);
  if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !messages_.empty(); })) {
    return std::nullopt;
  }
  LinkMessage m = messages_.front();
  messages_.pop_front();
  return m;
}

size_t LinkMailbox::size() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

} // namespace telemetry
