// orlend: the station control program.
#include "exit_signals.h"
#include "main_frame.h"
#include "orlend_app.h"
#include "platform/c_locale.h"
#include "qt_prompt.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
  std::fprintf(stderr, "usage: orlend [--unattended] [--screenshot FILE.png] [--quit-after SECONDS]\n");
}

} // namespace

int main(int argc, char **argv) {
  station::RunOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--unattended") {
      options.unattended = true;
    } else if (a == "--screenshot" && i + 1 < argc) {
      options.screenshot = argv[++i];
    } else if (a == "--quit-after" && i + 1 < argc) {
      char *end = nullptr;
      options.quitAfter = std::strtod(argv[++i], &end);
      if (*end != '\0' || options.quitAfter < 0) {
        usage();
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      usage();
      return 2;
    }
  }

  QApplication qapp(argc, argv);
  // The application object has just taken the desktop's locale; the station's
  // files keep a decimal point and English dates all the same.
  platform::pinNumericAndTimeLocale();
  QApplication::setApplicationName("orlend");
  station::QtPrompt qtPrompt;
  station::UnattendedQtPrompt unattended;
  platform::Prompt &prompt = options.unattended ? static_cast<platform::Prompt &>(unattended) : qtPrompt;

  station::COrlendApp app(options, prompt);
  const int early = app.initInstance();
  if (early >= 0) {
    return early;
  }
  qtPrompt.setParent(app.mainFrame());
  station::ExitSignals exitSignals([&app] { app.requestExit(); });
  const int rc = QApplication::exec();
  app.exitInstance();
  return rc;
}
