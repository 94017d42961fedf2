#pragma once
// Hands the serial link's command completions from the acquisition thread to
// a window on the user-interface thread (the posted window message of old).
#include "telemetry/link_command.h"

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace station {

class QtLinkTarget : public telemetry::LinkCompletionTarget {
public:
  using Handler = std::function<void(const telemetry::LinkMessage &)>;
  // handler runs on receiver's thread, only while receiver exists.
  QtLinkTarget(QObject *receiver, Handler handler);
  void post(const telemetry::LinkMessage &message) override;
  // Called by the receiver before it goes: later completions are dropped.
  void detach();

private:
  std::mutex mutex_;
  QObject *receiver_;
  std::shared_ptr<Handler> handler_;
};

} // namespace station
