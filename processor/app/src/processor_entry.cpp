#include "app/processor_entry.h"

#include "app/telegram_pipeline.h"
#include "engine/debug_output.h"
#include "platform/c_locale.h"
#include "platform/qt_desktop.h"
#include "ui/error_message_form.h"
#include "ui/kn4_headers_edit_form.h"
#include "ui/os_exception.h"
#include "ui/processor_about_form.h"
#include "ui/processor_application.h"
#include "ui/question_prompt.h"
#include "ui/timer_handler.h"

#include <QLocale>
#include <QPointer>
#include <exception>
#include <memory>
#include <string>

namespace zuf {
namespace {

constexpr int kStartupPictureMs = 3000;
constexpr int kPostBoxTickMs = 1000;

void message(platform::Prompt &prompt, const std::string &caption, const std::string &text) {
  askTwoButtons(prompt, {caption, text, "OK", ""});
}

} // namespace

void openDiagnostics(const std::filesystem::path &dir) {
  DebugOutput::open(dir);
  OsExceptionGuard::install();
}

void closeDiagnostics() {
  OsExceptionGuard::uninstall();
  DebugOutput::close();
}

int runProcessorWindows(int &argc, char **argv, const ProcessorCommandLine &line, platform::Prompt *answers) {
  TProcessorApplication app(argc, argv);
  // The application object has just taken the desktop's locale; numbers and
  // dates are read and written with a full stop and English names all the same.
  platform::pinNumericAndTimeLocale();
  QLocale::setDefault(QLocale::c());
  platform::setUpQtDesktop(app);
  openDiagnostics();

  TErrorMessageForm errorWindow("No error");
  TimerHandlerClass postBox(errorWindow, kPostBoxTickMs);
  // Frees itself when it closes after its time, maybe while an error box is
  // still open: held weakly, closed (never deleted) here.
  QPointer<TProcessorAboutForm> about = new TProcessorAboutForm(kStartupPictureMs);
  about->show();
  const auto closeAbout = [&about] {
    if (about) {
      about->close();
    }
  };

  std::unique_ptr<platform::Prompt> ownPrompt;
  if (!answers) {
    if (line.has("--unattended")) {
      ownPrompt = std::make_unique<platform::UnattendedPrompt>();
    } else {
      ownPrompt = std::make_unique<TwoButtonsPrompt>();
    }
  }
  platform::Prompt *prompt = answers ? answers : ownPrompt.get();
  // The program's name, not its display name: that one would be appended to every window caption.
  QCoreApplication::setApplicationName("Процессор \"Зуф\"");

  std::unique_ptr<QWidget> mainWindow;
  if (line.words.size() == 2) {
    TelegramPipeline pipeline;
    std::string failure;
    try {
      pipeline = buildTelegramPipeline(line.words[0], line.words[1], *prompt);
    } catch (const std::exception &e) {
      // A flight the computations cannot use: said once, instead of ending without a word.
      failure = e.what();
    }
    if (!failure.empty() || pipeline.result != TelegramPipeline::Result::Ok) {
      if (failure.empty()) {
        switch (pipeline.result) {
        case TelegramPipeline::Result::InputFiles:
          failure = "Не найдены входные файлы";
          break;
        case TelegramPipeline::Result::BadInput:
          failure = pipeline.error;
          break;
        default:
          failure = "Неизвестное название телеграммы";
          break;
        }
      }
      message(*prompt, "Ошибка АП \"Зуф\"", failure);
      closeAbout();
      closeDiagnostics();
      return -1;
    }
    mainWindow = std::move(pipeline.dialog);
  } else if (line.words.size() == 1 && line.words[0] == "KN4Heads") {
    auto editor = std::make_unique<TKN4HeadersEditForm>();
    // Closing the window stores the texts; the program ends with it.
    editor->setAttribute(Qt::WA_QuitOnClose);
    mainWindow = std::move(editor);
  } else {
    message(*prompt, "Ошибка", "Не указаны параметры в командной строке");
    closeAbout();
    closeDiagnostics();
    return 0;
  }
  mainWindow->show();
  // The program ends with its main window, whatever else is still open.
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
  app.exec();
  mainWindow.reset();
  closeDiagnostics();
  return 0;
}

} // namespace zuf
