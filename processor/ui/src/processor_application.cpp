#include "ui/processor_application.h"

#include "ui/os_exception.h"

namespace zuf {

TProcessorApplication::TProcessorApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TProcessorApplication::notify(QObject *receiver, QEvent *event) {
  // A faulted event counts as handled: nobody else should act on it.
  return OsExceptionGuard::run([&]() -> bool { return QApplication::notify(receiver, event); }, true);
}

} // namespace zuf
