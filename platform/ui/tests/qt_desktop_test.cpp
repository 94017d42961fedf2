#include "platform/qt_desktop.h"

#include "testing/tempdir.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

QStringList buttonTexts(const QWidget &dialog) {
  QStringList out;
  for (const QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>()) {
    for (const QAbstractButton *b : box->buttons()) {
      out << b->text();
    }
  }
  return out;
}

QStringList files(const std::filesystem::path &root) {
  QStringList out;
  for (const auto &e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_directory()) {
      out << QString::fromStdString(e.path().string());
    }
  }
  return out;
}

// One application for the whole run, made under a home folder of the test's own.
TEST(QtDesktop, StandardDialogsSpeakRussianAndLeaveNoSettingsFile) {
  TempDir home;
  std::filesystem::create_directories(home / "flights");
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  ::setenv("LANG", "C", 1); // the user's locale does not decide the dialogs' language
  static int argc = 1;
  static char arg0[] = "platform_qt_tests";
  static char *argv[] = {arg0, nullptr};
  QApplication app(argc, argv);
  ASSERT_TRUE(platform::installQtRussianTexts(app));
  platform::keepQtDialogStateInMemory();

  const QString flights = QString::fromStdString((home / "flights").string());
  {
    QFileDialog save(nullptr, "Запись", flights);
    save.setOption(QFileDialog::DontUseNativeDialog, true);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.show();
    EXPECT_TRUE(buttonTexts(save).contains("&Сохранить")) << buttonTexts(save).join('|').toStdString();
    EXPECT_TRUE(buttonTexts(save).contains("Отмена"));
    QStringList labels;
    for (const QLabel *l : save.findChildren<QLabel *>()) {
      labels << l->text();
    }
    EXPECT_TRUE(labels.contains("&Имя файла:")) << labels.join('|').toStdString();
  }
  {
    // The last folder is still known within the run.
    QFileDialog open(nullptr, "Выбор");
    open.setOption(QFileDialog::DontUseNativeDialog, true);
    open.show();
    EXPECT_TRUE(buttonTexts(open).contains("&Открыть"));
    EXPECT_EQ(open.directory().absolutePath(), flights);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(files(home.path()), QStringList());
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

} // namespace
