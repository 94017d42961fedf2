#pragma once
// SIGTERM and SIGINT become an orderly exit on the event loop (a system
// shutdown must not lose the log's last line).
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace station {

class ExitSignals : public QObject {
  Q_OBJECT
public:
  explicit ExitSignals(std::function<void()> onSignal, QObject *parent = nullptr);
  ~ExitSignals() override;

private:
  std::function<void()> onSignal_;
  QSocketNotifier *notifier_ = nullptr;
};

} // namespace station
