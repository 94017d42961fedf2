#pragma once
// What every program's Qt application object needs before its first window:
// Qt's own texts in Russian and no stray settings file of Qt's dialogs.
// Kept apart from the platform library, which stays free of Qt.
#include <QCoreApplication>

namespace platform {

// Qt's standard dialogs (file, printer, font, message box buttons) speak
// Russian like every other text of the programs, whatever the user's locale.
// False when Qt's Russian translation is not installed; the dialogs then stay
// in English and a line goes to standard error.
bool installQtRussianTexts(QCoreApplication &app);

// Qt's file dialog keeps its last folder, history and column layout in a
// "QtProject" settings file of the user's. The programs write nothing but their
// own files: that state lives in memory for the run instead.
void keepQtDialogStateInMemory();

// Both of the above; called once right after the application object is made.
void setUpQtDesktop(QCoreApplication &app);

} // namespace platform
