#pragma once
// Drives the station runtime from the event loop: pump() whenever one of its
// timers is due on the station clock, and at once when its threads say they
// have news. The runtime does the work; this only keeps time with it.
#include <QObject>
#include <QTimer>

namespace station {

class StationRuntime;
class StationClock;

class RuntimeDriver : public QObject {
  Q_OBJECT
public:
  // The runtime and the clock outlive the driver.
  RuntimeDriver(StationRuntime &runtime, const StationClock &clock, QObject *parent = nullptr);
  ~RuntimeDriver() override;

  // Never longer than this between two pumps (real ms).
  static constexpr int kLongestWaitMs = 50;

public slots:
  void pump();

private:
  StationRuntime &runtime_;
  const StationClock &clock_;
  QTimer timer_;
};

} // namespace station
