#pragma once
// The station runtime's and the acquisition loop's news as Qt signals. The
// loop calls its part on its own thread, the runtime on the owner's; receivers
// in the user-interface thread get them queued, so no window is touched from
// the loop's thread. Connect with a receiver object (or Qt::QueuedConnection):
// a bare lambda would run on the loop's thread.
#include "runtime/runtime_observer.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace station {

class AcquisitionEvents : public QObject, public RuntimeObserver {
  Q_OBJECT
public:
  using QObject::QObject;

  void modulesRefresh() override { emit modulesRefreshed(); }
  void phaseDone(int phase) override { emit phaseFinished(phase); }
  void rangeRefresh() override { emit rangeRefreshed(); }
  void transceiverRefresh() override { emit transceiverRefreshed(); }
  void receiverTuned(int displayNumber) override { emit receiverRetuned(displayNumber); }
  void transmitterTuned(int megahertz) override { emit transmitterRetuned(megahertz); }
  void flipOverShown(std::string_view notice) override {
    emit flipOverStarted(QString::fromUtf8(notice.data(), static_cast<qsizetype>(notice.size())));
  }
  void flipOverHidden() override { emit flipOverEnded(); }

  void created(bool connected) override { emit runtimeCreated(connected); }
  void secondTicked(const StationSecond &s) override {
    emit stationSecond(static_cast<qint64>(s.now), static_cast<qint64>(s.flightElapsed));
  }
  void minuteTicked(double ascentRate) override { emit stationMinute(ascentRate); }
  void telegramKindsEnabled(const std::vector<std::string> &kinds, bool enabled) override {
    QStringList list;
    for (const std::string &k : kinds) {
      list << QString::fromStdString(k);
    }
    emit telegramKindsSwitched(list, enabled);
  }
  void autoZoneSwitchSet() override { emit autoZoneSwitchChanged(); }
  void launchDetected() override { emit launchSeen(); }
  void handedOff(const std::string &kind, bool started) override {
    emit telegramHandedOff(QString::fromStdString(kind), started);
  }
  void acquisitionStopped(bool threadEnded) override { emit acquisitionEnded(threadEnded); }
  void writeFaultChanged(const std::string &text) override { emit writeFault(QString::fromStdString(text)); }
  void faultsChanged(const std::vector<ActiveFault> &faults) override {
    QStringList list;
    for (const ActiveFault &f : faults) {
      list << QString::fromStdString(f.screen) + QStringLiteral(" (%1)").arg(f.count);
    }
    emit faultsShown(list);
  }
  void shutDown() override { emit runtimeShutDown(); }

signals:
  void modulesRefreshed();
  void phaseFinished(int phase);
  void rangeRefreshed();
  void transceiverRefreshed();
  void receiverRetuned(int displayNumber);
  void transmitterRetuned(int megahertz);
  void flipOverStarted(const QString &notice);
  void flipOverEnded();

  void runtimeCreated(bool connected);
  void stationSecond(qint64 now, qint64 flightElapsed);
  void stationMinute(double ascentRate);
  void telegramKindsSwitched(const QStringList &kinds, bool enabled);
  void autoZoneSwitchChanged();
  void launchSeen();
  void telegramHandedOff(const QString &kind, bool started);
  void acquisitionEnded(bool threadEnded);
  void writeFault(const QString &text);
  // The faults that last now, as the operator reads them; empty when none.
  void faultsShown(const QStringList &faults);
  void runtimeShutDown();
};

} // namespace station
