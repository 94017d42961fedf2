#pragma once
// The processor's application object. Event dispatch runs unguarded: the
// program goes on after a fault only inside the guarded regions around engine
// code (guardedSlot); a fault anywhere else is reported and ends the program,
// since the toolkit's state may be left half-way.
#include <QApplication>

namespace zuf {

class TProcessorApplication : public QApplication {
  Q_OBJECT
public:
  TProcessorApplication(int &argc, char **argv);
};

} // namespace zuf
