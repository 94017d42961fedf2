#pragma once
// Offscreen dialogs: the application object, screenshots kept as test
// artifacts, and a check that no text is cut off.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

inline QApplication &dialogApp() {
  static int argc = 1;
  static char arg0[] = "test";
  static char *argv[] = {arg0, nullptr};
  static QApplication a(argc, argv);
  return a;
}

inline std::string artifactPath(const std::string &name) {
  const char *dir = std::getenv("AERO_ARTIFACTS");
  std::filesystem::path p = dir ? dir : std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(p);
  return (p / name).string();
}

inline void saveScreenshot(QWidget &w, const std::string &name) {
  w.show();
  QApplication::processEvents();
  EXPECT_TRUE(w.grab().save(QString::fromStdString(artifactPath(name)))) << name;
}

// Every label, button and group title inside w gets the room its text needs.
inline void expectUnclipped(QWidget &w) {
  for (QLabel *l : w.findChildren<QLabel *>()) {
    if (!l->text().isEmpty()) {
      EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
      EXPECT_LE(l->fontMetrics().height(), l->height()) << l->text().toStdString();
    }
  }
  for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
    // A push button's size hint has a floor of its own; its text is what must fit.
    const int need = qobject_cast<QPushButton *>(b) ? b->fontMetrics().horizontalAdvance(b->text()) + 8
                                                    : b->sizeHint().width();
    EXPECT_LE(need, b->width()) << b->text().toStdString();
  }
  for (QGroupBox *g : w.findChildren<QGroupBox *>()) {
    EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width()) << g->title().toStdString();
  }
}
