#include "platform/qt_desktop.h"

#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <cstdio>

namespace platform {

bool installQtRussianTexts(QCoreApplication &app) {
  // Parented to the application: it lives exactly as long as the texts are used.
  auto *translator = new QTranslator(&app);
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_ru"), dir)) {
    std::fprintf(stderr, "Qt's Russian translation qtbase_ru is missing in %s\n",
                 dir.toLocal8Bit().constData());
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void keepQtDialogStateInMemory() {
  // The dialog writes through the user-scope settings of the native format.
  // Under a path whose parent is a device no file can be made, not even by
  // root, so the values stay in Qt's settings cache for the rest of the run.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

void setUpQtDesktop(QCoreApplication &app) {
  installQtRussianTexts(app);
  keepQtDialogStateInMemory();
}

} // namespace platform
