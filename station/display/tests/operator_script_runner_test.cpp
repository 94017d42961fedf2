// The scripted operator on real widgets: a small window with a button, a box,
// a labelled field, a modal wizard step and a question, driven line by line.
#include "dialog_test_support.h"
#include "operator_script_runner.h"
#include "testing/tempdir.h"

#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

using namespace station;

namespace {

// Left to the end of the process: destroying it among the exit handlers
// crashes inside the GUI library.
QApplication &app() {
  static int argc = 1;
  static char arg0[] = "test";
  static char *argv[] = {arg0, nullptr};
  static auto *a = new QApplication(argc, argv);
  return *a;
}

// A station window in miniature.
struct Station {
  Station() {
    auto *layout = new QVBoxLayout(&window);
    power = new QPushButton("&Включить", &window);
    QObject::connect(power, &QPushButton::clicked, [this] { ++powerPresses; });
    layout->addWidget(power);
    locked = new QPushButton("Пуск", &window);
    locked->setEnabled(false);
    layout->addWidget(locked);
    autoLaunch = new QCheckBox("Автопуск", &window);
    layout->addWidget(autoLaunch);
    auto *row = new QWidget(&window);
    new QLabel("Номер зонда:", row);
    serial = new QLineEdit(row);
    serial->move(120, 0);
    layout->addWidget(row);
    auto *ask = new QPushButton("Вопрос", &window);
    QObject::connect(ask, &QPushButton::clicked, [this] {
      answers.push_back(prompt->ask({"Телеграмма", "Подготовить телеграмму?", platform::PromptButtons::YesNo,
                                     platform::PromptIcon::Question, platform::PromptAnswer::Yes}));
    });
    layout->addWidget(ask);
    auto *wizard = new QPushButton("Мастер", &window);
    QObject::connect(wizard, &QPushButton::clicked, [this] {
      QDialog step(&window);
      new QLabel("Высота станции", &step);
      auto *height = new QLineEdit(&step);
      height->move(0, 30); // below its label
      auto *next = new QPushButton("Далее >", &step);
      next->move(0, 80);
      QObject::connect(next, &QPushButton::clicked, &step, &QDialog::accept);
      auto *cancel = new QPushButton("Отмена", &step);
      cancel->move(100, 80);
      QObject::connect(cancel, &QPushButton::clicked, &step, &QDialog::reject);
      stepResult = step.exec();
      stepHeight = height->text();
    });
    layout->addWidget(wizard);
    window.show();
  }
  QApplication &application = app();
  QWidget window;
  QPushButton *power, *locked;
  QCheckBox *autoLaunch;
  QLineEdit *serial;
  platform::Prompt *prompt = nullptr;
  std::vector<platform::PromptAnswer> answers;
  int powerPresses = 0;
  int stepResult = -1;
  QString stepHeight;
};

struct Outcome {
  int code = -1;
  QString failure;
  std::string echo;
};

Outcome run(Station &s, const std::string &text, OperatorScriptHooks hooks = {}, int findCeilingMs = 300) {
  const ParsedScript script = parseOperatorScript(text);
  EXPECT_TRUE(script.ok()) << script.error;
  std::ostringstream echo;
  OperatorScriptRunner runner(script.actions, std::move(hooks), echo);
  runner.setFindCeilingMs(findCeilingMs);
  s.prompt = &runner.prompt();
  Outcome out;
  QEventLoop loop;
  QObject::connect(&runner, &OperatorScriptRunner::finished, [&](int code) {
    out.code = code;
    loop.quit();
  });
  QObject::connect(&runner, &OperatorScriptRunner::failed, [&](const QString &m) {
    out.failure = m;
    loop.quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  runner.start();
  loop.exec();
  QApplication::processEvents();
  s.prompt = nullptr;
  out.echo = echo.str();
  return out;
}

TEST(OperatorScriptRunner, DrivesButtonsBoxesFieldsWizardAndQuestions) {
  Station s;
  TempDir dir;
  const auto log = dir / "orlend_log.txt";
  std::ofstream(log) << "old line: Flight started\n";
  double height = 0;
  OperatorScriptHooks hooks;
  hooks.heightM = [&] { return std::optional<double>(height += 50); };
  hooks.workLog = log;
  hooks.mainWindow = [&] { return &s.window; };
  // The log line comes later than the script starts; the old one must not count.
  QTimer::singleShot(500, [&] { std::ofstream(log, std::ios::app) << "13:00:00 Flight started\n"; });
  const std::string shot = (dir / "shots" / "station.png").string();
  const Outcome out = run(s,
                          "press Включить\n"
                          "tick Автопуск\n"
                          "fill \"Номер зонда\" = 123456\n"
                          "press Вопрос\n"
                          "answer no\n"
                          "press Мастер\n"
                          "fill \"Высота станции\" = 250\n"
                          "next\n"
                          "wait height > 1 km within 20 s\n"
                          "wait log \"Flight started\" within 20 s\n"
                          "screenshot \"" +
                              shot + "\"\nexit 4\npress Никогда\n",
                          hooks);
  EXPECT_TRUE(out.failure.isEmpty()) << out.failure.toStdString() << "\n" << out.echo;
  EXPECT_EQ(out.code, 4);
  EXPECT_EQ(s.powerPresses, 1);
  EXPECT_TRUE(s.autoLaunch->isChecked());
  EXPECT_EQ(s.serial->text(), "123456");
  ASSERT_EQ(s.answers.size(), 1u);
  EXPECT_EQ(s.answers[0], platform::PromptAnswer::No);
  EXPECT_EQ(s.stepResult, QDialog::Accepted);
  EXPECT_EQ(s.stepHeight, "250");
  EXPECT_GT(height, 1000);
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_NE(out.echo.find("operator script: line 1: press Включить"), std::string::npos) << out.echo;
  EXPECT_NE(out.echo.find("question \"Телеграмма\": Подготовить телеграмму?"), std::string::npos) << out.echo;
  EXPECT_EQ(out.echo.find("Никогда"), std::string::npos) << "nothing runs after exit";
}

TEST(OperatorScriptRunner, AStepThatCannotBeDoneEndsTheRunNamingItsLine) {
  const std::pair<const char *, const char *> cases[] = {
      {"press Включить\npress \"Нет такой\"", "line 2: no button \"Нет такой\""},
      {"press Пуск", "line 1: button \"Пуск\" stays disabled"},
      {"tick Нет", "line 1: no enabled box \"Нет\""},
      {"\nfill Нет = 1", "line 2: no enabled field labelled \"Нет\""},
      {"next", "line 1: no next button"},
      {"answer yes within 1 s", "line 1: no question came"},
      {"wait height > 99 km within 1 s", "line 1: the height did not pass 99000 m"},
      {"wait flight-time > 10 s within 1 s", "line 1: the flight time did not pass 10 s"},
      {"wait log nothing within 1 s", "line 1: no work-log line with \"nothing\""},
      {"screenshot /proc/no/such.png", "line 1: cannot save the screenshot /proc/no/such.png"},
  };
  for (const auto &[script, failure] : cases) {
    Station s;
    OperatorScriptHooks hooks;
    hooks.heightM = [] { return std::optional<double>(500); };
    const Outcome out = run(s, script, hooks);
    EXPECT_EQ(out.failure.toStdString(), failure) << script << "\n" << out.echo;
    EXPECT_EQ(out.code, -1) << script;
  }
}

TEST(OperatorScriptRunner, AQuestionBeforeItsAnswerLineWaitsForIt) {
  // The question comes while the script is still waiting: it stays open,
  // as a message box would, and the later "answer yes" closes it.
  Station s;
  OperatorScriptHooks hooks;
  QTimer::singleShot(100, [&] {
    for (QAbstractButton *b : s.window.findChildren<QAbstractButton *>()) {
      if (b->text() == "Вопрос") {
        b->click();
      }
    }
  });
  const Outcome out = run(s, "pause 1 s\nanswer yes\n", hooks);
  EXPECT_TRUE(out.failure.isEmpty()) << out.failure.toStdString();
  EXPECT_EQ(out.code, 0);
  ASSERT_EQ(s.answers.size(), 1u);
  EXPECT_EQ(s.answers[0], platform::PromptAnswer::Yes);
}

TEST(OperatorScriptRunner, TabsAndQuestionsThatDoNotBlock) {
  // The station's questions from its running timers stand in message boxes
  // that do not block; tabs are pressed like buttons.
  Station s;
  auto *tabs = new QTabBar(&s.window);
  tabs->addTab("Координаты");
  tabs->addTab("Слежение");
  s.window.layout()->addWidget(tabs);
  tabs->show();
  std::vector<QMessageBox::StandardButton> answers;
  auto openBox = [&] {
    auto *box = new QMessageBox(QMessageBox::Question, "Выдача телеграммы", "Подготовить телеграмму?",
                                QMessageBox::Yes | QMessageBox::No, &s.window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished,
                     [&answers, box](int) { answers.push_back(box->standardButton(box->clickedButton())); });
    box->open();
  };
  QTimer::singleShot(200, openBox);
  QTimer::singleShot(300, openBox);
  const Outcome out =
      run(s, "press Слежение\nanswer yes within 20 s\nanswer no within 20 s\nanswer yes within 1 s\n");
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(answers, (std::vector<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
  EXPECT_EQ(out.failure.toStdString(), "line 4: no question came") << out.echo;
  EXPECT_NE(out.echo.find("question \"Выдача телеграммы\": Подготовить телеграмму?"), std::string::npos)
      << out.echo;
}

} // namespace
