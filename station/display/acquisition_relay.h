#pragma once
// The acquisition thread's notifications as Qt signals. The relay lives on
// the user-interface thread; the loop calls it on its own thread and every
// connection made through connectQueued() delivers there, queued, so no
// window is touched from the acquisition thread.
#include "telemetry/acquisition_observer.h"

#include <QObject>
#include <QString>

namespace station {

class AcquisitionRelay : public QObject, public telemetry::AcquisitionObserver {
  Q_OBJECT
public:
  using QObject::QObject;

  void modulesRefresh() override { emit modulesChanged(); }
  void phaseDone(int phase) override { emit phaseCompleted(phase); }
  void rangeRefresh() override { emit rangeChanged(); }
  void transceiverRefresh() override { emit transceiverChanged(); }
  void receiverTuned(int displayNumber) override { emit receiverRetuned(displayNumber); }
  void transmitterTuned(int megahertz) override { emit transmitterRetuned(megahertz); }
  void flipOverShown(std::string_view notice) override {
    emit flipOverStarted(QString::fromUtf8(notice.data(), qsizetype(notice.size())));
  }
  void flipOverHidden() override { emit flipOverEnded(); }

signals:
  void modulesChanged();
  void phaseCompleted(int phase);
  void rangeChanged();
  void transceiverChanged();
  void receiverRetuned(int displayNumber);
  void transmitterRetuned(int megahertz);
  void flipOverStarted(const QString &notice);
  void flipOverEnded();
};

} // namespace station
