#pragma once
// The acquisition loop's news as Qt signals. The loop calls these on its own
// thread; receivers in the user-interface thread get them queued, so no
// window is touched from the loop's thread. Connect with a receiver object
// (or Qt::QueuedConnection): a bare lambda would run on the loop's thread.
#include "telemetry/acquisition_observer.h"

#include <QObject>
#include <QString>

namespace station {

class AcquisitionEvents : public QObject, public telemetry::AcquisitionObserver {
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

signals:
  void modulesRefreshed();
  void phaseFinished(int phase);
  void rangeRefreshed();
  void transceiverRefreshed();
  void receiverRetuned(int displayNumber);
  void transmitterRetuned(int megahertz);
  void flipOverStarted(const QString &notice);
  void flipOverEnded();
};

} // namespace station
