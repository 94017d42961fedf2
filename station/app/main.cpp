// orlend: the station control program.
#include "exit_signals.h"
#include "main_frame.h"
#include "operator_script_runner.h"
#include "orlend_app.h"
#include "platform/c_locale.h"
#include "platform/message_box_prompt.h"
#include "platform/package_version.h"
#include "platform/qt_desktop.h"
#include "platform/readfile.h"
#include "station/station_clock.h"
#include "station/station_services.h"
#include "station/training_run.h"
#include "telemetry/measurement_state.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

void usage(std::FILE *to = stderr) {
  std::fprintf(to, "usage: orlend [--unattended] [--screenshot FILE.png] [--quit-after SECONDS]\n"
                   "              [--simulate [--flight isa|midlatitude] [--speed N] [--burst-height M]]\n"
                   "              [--operator-script FILE]\n"
                   "       orlend --help | --version\n");
}

// What the script's waits and screenshots look at.
station::OperatorScriptHooks scriptHooks(station::COrlendApp &app) {
  station::OperatorScriptHooks h;
  telemetry::MeasurementState &state = app.state();
  const station::StationClock &clock = app.services().clock;
  h.heightM = [&state]() -> std::optional<double> {
    const telemetry::SondeFix fix = state.Fix.get();
    if (fix.Range <= 0) {
      return std::nullopt;
    }
    // Above the radar, as the hand-off's questions measure it.
    return 1000 * fix.Height;
  };
  h.flightSeconds = [&state, &clock]() -> std::optional<double> {
    if (!state.FlightRunning) {
      return std::nullopt;
    }
    return (clock.tickCount() - state.FlightStartTick.load()) / 1000.0;
  };
  h.workLog = std::filesystem::absolute("orlend_log.txt");
  h.mainWindow = [&app]() -> QWidget * { return app.mainFrame(); };
  return h;
}

} // namespace

int main(int argc, char **argv) {
  if (platform::printVersionIfAsked(argc, argv, "orlend")) {
    return 0;
  }
  station::RunOptions options;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  options.training = station::takeTrainingOptions(args, error);
  if (!error.empty()) {
    std::fprintf(stderr, "orlend: %s\n", error.c_str());
    usage();
    return 2;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--unattended") {
      options.unattended = true;
    } else if (a == "--screenshot" && i + 1 < args.size()) {
      options.screenshot = args[++i];
    } else if (a == "--operator-script" && i + 1 < args.size()) {
      options.operatorScript = args[++i];
    } else if (a == "--quit-after" && i + 1 < args.size()) {
      char *end = nullptr;
      options.quitAfter = std::strtod(args[++i].c_str(), &end);
      if (*end != '\0' || options.quitAfter < 0) {
        usage();
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else {
      usage();
      return 2;
    }
  }

  // The script is read before anything starts: a script that cannot be used
  // stops the run at once, naming its line.
  std::optional<station::ParsedScript> script;
  if (!options.operatorScript.empty()) {
    const platform::FileRead text = platform::readWholeFile(options.operatorScript, 1 << 20);
    if (!text) {
      std::fprintf(stderr, "orlend: operator script: %s\n", text.error.c_str());
      return 2;
    }
    script = station::parseOperatorScript(text.bytes);
    if (!script->ok()) {
      std::fprintf(stderr, "orlend: %s: %s\n", options.operatorScript.c_str(), script->error.c_str());
      return 2;
    }
  }

  QApplication qapp(argc, argv);
  // The application object has just taken the desktop's locale; the station's
  // files keep a decimal point and English dates all the same.
  platform::pinNumericAndTimeLocale();
  QApplication::setApplicationName("orlend");
  platform::setUpQtDesktop(qapp);
  platform::MessageBoxPrompt qtPrompt;
  platform::UnattendedBeepingPrompt unattended;
  platform::Prompt *prompt = options.unattended ? static_cast<platform::Prompt *>(&unattended) : &qtPrompt;

  std::unique_ptr<station::OperatorScriptRunner> runner;
  if (script) {
    // The operator's questions go to the script from the start.
    runner = std::make_unique<station::OperatorScriptRunner>(script->actions, station::OperatorScriptHooks{},
                                                             std::cerr);
    prompt = &runner->prompt();
  }
  station::COrlendApp app(options, *prompt);
  const int early = app.initInstance();
  if (early >= 0) {
    return early;
  }
  qtPrompt.setParent(app.mainFrame());
  station::ExitSignals exitSignals([&app] { app.requestExit(); });
  if (runner) {
    runner->setHooks(scriptHooks(app));
    QObject::connect(
        runner.get(), &station::OperatorScriptRunner::finished, qApp,
        [&app](int code) { app.requestExit(code); }, Qt::QueuedConnection);
    QObject::connect(
        runner.get(), &station::OperatorScriptRunner::failed, qApp,
        [&app](const QString &) { app.requestExit(1); }, Qt::QueuedConnection);
    runner->start();
  }
  const int rc = QApplication::exec();
  app.exitInstance();
  return rc;
}
