#pragma once
// Carries a queued link command's completion from the acquisition thread to
// the window that asked, as a queued call on the user-interface thread.
#include "telemetry/link_command.h"

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace station {

class QtLinkTarget : public telemetry::LinkCompletionTarget {
public:
  using Handler = std::function<void(const telemetry::LinkMessage &)>;

  // The handler runs on the receiver's thread; it is never called once the
  // receiver is gone or the target detached.
  static std::shared_ptr<QtLinkTarget> create(QObject *receiver, Handler handler) {
    return std::shared_ptr<QtLinkTarget>(new QtLinkTarget(receiver, std::move(handler)));
  }
  // The owning window calls this first thing in its destructor, so that a
  // completion posted meanwhile cannot reach a half-destroyed window.
  void detach() {
    std::lock_guard lock(mutex_);
    receiver_ = nullptr;
  }
  void post(const telemetry::LinkMessage &message) override {
    std::lock_guard lock(mutex_);
    if (receiver_) {
      QMetaObject::invokeMethod(
          receiver_, [h = handler_, message] { h(message); }, Qt::QueuedConnection);
    }
  }

private:
  QtLinkTarget(QObject *receiver, Handler handler) : receiver_(receiver), handler_(std::move(handler)) {}
  std::mutex mutex_;
  QObject *receiver_;
  Handler handler_;
};

// The owner of commands whose outcome the window does not show. The link
// drops a command whose owner has gone, so the window keeps this for as long
// as its commands should still go out.
class SilentLinkTarget : public telemetry::LinkCompletionTarget {
public:
  void post(const telemetry::LinkMessage &) override {}
};

} // namespace station
