#pragma once
// The processor's application object: every event is handled under the fault
// guard, so that a fault in a window's handler is reported and the program
// goes on with its next event.
#include <QApplication>

namespace zuf {

class TProcessorApplication : public QApplication {
  Q_OBJECT
public:
  TProcessorApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace zuf
