#include "qt_link_target.h"

#include <QMetaObject>

namespace station {

QtLinkTarget::QtLinkTarget(QObject *receiver, Handler handler)
    : receiver_(receiver), handler_(std::make_shared<Handler>(std::move(handler))) {}

void QtLinkTarget::post(const telemetry::LinkMessage &message) {
  std::lock_guard lock(mutex_);
  if (!receiver_) {
    return;
  }
  // Queued: the call runs in the receiver's thread, and Qt drops it if the
  // receiver is destroyed before then.
  QMetaObject::invokeMethod(
      receiver_, [h = handler_, message] { (*h)(message); }, Qt::QueuedConnection);
}

void QtLinkTarget::detach() {
  std::lock_guard lock(mutex_);
  receiver_ = nullptr;
}

} // namespace station
