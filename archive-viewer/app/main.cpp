// flightarchive: shows a stored sounding. With a file it opens that flight at
// start; with --screenshots it saves a picture of every shown tab and exits.
#include "arcview/mainfrm.h"
#include "arcview/screenshots.h"

#include "arcdata/command_line.h"
#include "platform/c_locale.h"
#include "platform/package_version.h"
#include "platform/qt_desktop.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

std::optional<std::filesystem::path> configHome() {
  if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg);
  }
  if (const char *home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".config";
  }
  return std::nullopt;
}

// Screenshots need no screen: without a display they are drawn offscreen.
void offscreenForScreenshots(int argc, char **argv) {
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (display || std::getenv("QT_QPA_PLATFORM")) {
    return;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--screenshots") {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      return;
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  // Asked before the application object exists: neither needs a display.
  if (platform::printVersionIfAsked(argc, argv, "flightarchive")) {
    return 0;
  }
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(arcdata::kUsage, stdout);
    return 0;
  }
  offscreenForScreenshots(argc, argv);
  QApplication app(argc, argv);
  // The application object has just taken the desktop's locale; numbers keep
  // their decimal point all the same.
  platform::pinNumericAndTimeLocale();
  QApplication::setApplicationName(QStringLiteral("flightarchive"));
  platform::setUpQtDesktop(app);

  std::vector<std::string> args;
  for (const QString &a : QApplication::arguments().mid(1)) {
    args.push_back(a.toStdString());
  }
  const arcdata::CommandLine cl = arcdata::parseCommandLine(args);
  if (cl.help) {
    std::fputs(arcdata::kUsage, stdout);
    return 0;
  }
  if (!cl.error.empty()) {
    std::fprintf(stderr, "flightarchive: %s\n%s", cl.error.c_str(), arcdata::kUsage);
    return 2;
  }

  const auto settings = arcdata::locateSettings(
      std::filesystem::path(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()),
      configHome());

  if (cl.screenshotDir) {
    // Unattended: messages go to standard error, no dialog is shown, the
    // settings are left as they are.
    platform::UnattendedPrompt prompt;
    arcview::TfmMainFrm window(settings, &prompt);
    window.setFileChooser([](const arcview::FileRequest &) { return std::optional<arcview::FileChoice>(); });
    window.resize(1280, 960);
    window.show();
    if (!window.openPath(QString::fromStdString(*cl.file))) {
      return 1;
    }
    const QStringList files = arcview::saveTabScreenshots(window, QString::fromStdString(*cl.screenshotDir));
    for (const QString &f : files) {
      std::printf("%s\n", f.toLocal8Bit().constData());
    }
    return files.isEmpty() ? 1 : 0;
  }

  arcview::TfmMainFrm window(settings);
  window.show();
  if (cl.file) {
    const QString file = QString::fromStdString(*cl.file);
    QTimer::singleShot(0, &window, [&window, file] { window.openPath(file); });
  }
  return QApplication::exec();
}
