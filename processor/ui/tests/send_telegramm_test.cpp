/*
 * Tests the telegram send step, which sends its lines to a teletype server, writes them to a file
 * or prints them to PDF, and records the outcome in sent() and the status label. The fixture
 * points the settings hive and the link folder at a fresh temporary folder for each test. It
 * builds a form that reads its lines through a callback from the fixture's own vector, and it can
 * start a teletype-server process whose spool folder the tests read byte for byte. The scripted
 * prompt records every box shown and answers from a queue, so a test checks both the questions and
 * what follows from each answer. Further tests cover the command layout, settings kept between
 * runs, leaving the step, the printed page frame and the KN-4 header editor.
 */
#include "platform/dde.h"
#include "platform/process.h"
#include "qt_app.h"
#include "testing/tempdir.h"
#include "ui/kn4_headers_edit_form.h"
#include "ui/processor_settings.h"
#include "ui/send_telegramm_form.h"
#include "ui/step_dialog_form.h"
#include "ui/telegram_printer.h"
#include "ui/teletype_link.h"

#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>

using namespace zuf;
using platform::PromptAnswer;

namespace {

// Default lines for the fixture and the page-painting test; the Cyrillic letters make every
// destination show its byte conversion.
const std::vector<std::string> kTelegram = {"ЩЭСИД 27713", "ТТАА 63001 27713 99950 ...=", "конец"};

// A private settings hive and link folder per test.
struct SendFixture : ::testing::Test {
  // Both variables must be set before a form or a settings key is opened, so that each test starts
  // with nothing stored and no leftover link files.
  void SetUp() override {
    ::setenv("WINREG_DIR", (dir / "winreg").c_str(), 1);
    ::setenv("DDE_DIR", (dir / "dde").c_str(), 1);
  }
  void TearDown() override {
    // Kills a server the test left running, so a failed assertion never leaves the process alive;
    // tests that stop it themselves reset `server` to avoid a second termination.
    if (server) {
      platform::terminateProcess(*server);
    }
    ::unsetenv("WINREG_DIR");
    ::unsetenv("DDE_DIR");
  }
  std::unique_ptr<TSendTelegrammForm> makeForm() {
    // The callback captures `this` and returns `lines` at the moment of the call, so tests that
    // change `lines` after the form exists change what the next send or print takes.
    auto f = std::make_unique<TSendTelegrammForm>(prompt, [this] { return lines; });
    // Quick timing for the ordinary tests; tests that need a stalling or long send set their own
    // timing after this call.
    f->setTeletypeTiming({4, std::chrono::milliseconds(5), 3, std::chrono::milliseconds(5), 2000});
    host.resize(700, 500);
    // Entering forward (true) is the normal way into the step; the host is sized first and shown
    // afterwards, so the panel is laid out inside a 700×500 window.
    f->enterStep(&host, true);
    host.show();
    return f;
  }
  void startServer(bool refuse = false, int stallMs = 0) {
    // AERO_BIN_DIR is a compile-time string prefix; the server writes each accepted task into
    // `spool`.
    std::vector<std::string> argv = {AERO_BIN_DIR "/teletype-server", "--spool", (dir / "spool").string()};
    if (refuse) {
      argv.push_back("--refuse");
    }
    if (stallMs > 0) {
      argv.insert(argv.end(), {"--stall", std::to_string(stallMs)});
    }
    server = platform::spawnProcess(argv);
    // An ASSERT inside a void helper only returns from the helper, so the calling test keeps
    // running after a failure here.
    ASSERT_TRUE(server);
    // Waits up to the default 3 s for the server to publish its link file; sending before that
    // point would report the server as unreachable.
    ASSERT_TRUE(zuftest::waitFor(
        [&] { return std::filesystem::exists(platform::dde::linkPath(kTeletypeService, kTeletypeTopic)); }));
  }
  // Presses "Послать" and waits for the send, which runs off the window's thread.
  void send(TSendTelegrammForm &form) {
    // The click only starts the send; the wait pumps events for up to 60 s until sending() turns
    // false, so the window keeps processing events meanwhile.
    QTest::mouseClick(form.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(zuftest::waitFor([&] { return !form.sending(); }, 60000));
  }
  // Members are built in declaration order, so the application exists before `host`, because a
  // QWidget cannot be created without it.
  QApplication &application = zuftest::app(); // before the host widget
  TempDir dir;
  platform::ScriptedPrompt prompt;
  std::vector<std::string> lines = kTelegram;
  QWidget host;
  // Process id of the spawned server; empty while none runs.
  std::optional<pid_t> server;
};

// The command is "AddTask", the first line, port index plus one, rate index, then every line, each
// ended by CRLF; for example, port 1 and rate 0 give "2" and "0". With no lines the first-line
// field is empty and nothing follows the rate.
TEST(TeletypeCommand, LayoutPortRateAndCodePage) {
  struct Case {
    std::vector<std::string> lines;
    int port, rate;
    std::string expected;
  };
  const Case cases[] = {
      {{"L1", "L2"}, 1, 0, "AddTask\r\nL1\r\n2\r\n0\r\nL1\r\nL2\r\n"},
      {{"L1"}, 0, 1, "AddTask\r\nL1\r\n1\r\n1\r\nL1\r\n"},
      {{"Щ"}, 1, 0, "AddTask\r\n\xD9\r\n2\r\n0\r\n\xD9\r\n"},
      {{}, 1, 0, "AddTask\r\n\r\n2\r\n0\r\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(buildAddTaskCommand(c.lines, c.port, c.rate), c.expected);
  }
}

TEST_F(SendFixture, TeletypeTaskReachesTheServerExactly) {
  auto form = makeForm();
  // Compared before any settings are stored, so this checks the defaults.
  EXPECT_EQ(form->teletypeSettings(), (TeletypeSettings{1, 0})); // nothing stored: COM2, 50 bit/s
  startServer();
  // Port index 0 and rate index 1 show up in the spooled file as "1" and "1" and in the status as
  // COM1 at 100 bit/s.
  form->setTeletypeSettings({0, 1});
  send(*form);
  EXPECT_TRUE(form->sent());
  EXPECT_TRUE(prompt.asked.empty());
  // The first task the server accepts is task-0001.txt; the expected bytes are the command layout
  // checked in the test above.
  EXPECT_EQ(readBytes(dir / "spool" / "task-0001.txt"),
            "AddTask\r\n\xD9\xDD\xD1\xC8\xC4 27713\r\n1\r\n1\r\n\xD9\xDD\xD1\xC8\xC4 27713\r\n"
            "\xD2\xD2\xC0\xC0 63001 27713 99950 ...=\r\n\xEA\xEE\xED\xE5\xF6\r\n");
  EXPECT_TRUE(std::regex_match(
      form->statusLabel()->text().toStdString(),
      std::regex("Передано на сервер телетайпа в \\d\\d:\\d\\d:\\d\\d \\(COM1, 100 бит/с\\)")))
      << form->statusLabel()->text().toStdString();
  // The save result is checked only so that a missing screenshot shows up as a failure.
  EXPECT_TRUE(form->controlsPanel()->grab().save(zuftest::artifactPath("send-teletype-sent.png")));
  // Leaving forward after a send asks nothing.
  EXPECT_TRUE(form->leaveStep(true));
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(SendFixture, TheSameTelegramGoesToTheTeletypeAgainOnlyWhenTheOperatorSaysSo) {
  auto form = makeForm();
  startServer();
  send(*form);
  // Counts the task files in the spool, one per telegram the server accepted.
  const auto spooled = [&] {
    return std::distance(std::filesystem::directory_iterator(dir / "spool"),
                         std::filesystem::directory_iterator());
  };
  ASSERT_EQ(spooled(), 1);
  // The answers are used in order, one per question: "No" for the first re-send and "Yes" for the
  // second.
  prompt.answers = {PromptAnswer::No, PromptAnswer::Yes};
  send(*form);
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].caption, "Подтвердите...");
  EXPECT_EQ(prompt.asked[0].text, "Эта телеграмма уже передана на сервер телетайпа. Послать её ещё раз ?");
  // A "No" leaves the spool at one task.
  EXPECT_EQ(spooled(), 1);
  send(*form);
  EXPECT_EQ(spooled(), 2);
  // An edited telegram is another telegram; entering the step afresh clears the outcome shown.
  lines.back() = "конец 2";
  send(*form);
  // Still two questions after the third send: a changed last line makes it a new telegram, which
  // goes out without being asked.
  EXPECT_EQ(prompt.asked.size(), 2u);
  EXPECT_EQ(spooled(), 3);
  form->enterStep(&host, true);
  // Entering the step again clears the status label even though something was sent before.
  EXPECT_TRUE(form->statusLabel()->text().isEmpty());
}

TEST_F(SendFixture, UnreachableOrRefusingServerShowsItsBoxAndLeavesTheTelegramUnsent) {
  auto form = makeForm();
  // No server has been started, so this send fails for want of a link; the error box needs no
  // answer and is only recorded.
  send(*form);
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].caption, "Ошибка...");
  EXPECT_EQ(prompt.asked[0].text, "Недоступен сервер передачи телетайпных сообщений !!!");
  EXPECT_FALSE(form->sent());
  EXPECT_TRUE(form->statusLabel()->text().startsWith("Не передано: сервер телетайпа недоступен"));

  // A refusing server is reachable, so the error becomes an exchange error, and no task file is
  // written.
  startServer(true);
  send(*form);
  ASSERT_EQ(prompt.asked.size(), 2u);
  EXPECT_EQ(prompt.asked[1].text, "Ошибка обмена с сервером передачи телетайпных сообщений !!!");
  EXPECT_FALSE(form->sent());
  EXPECT_TRUE(std::filesystem::is_empty(dir / "spool"));
}

// A server that answers only after the time-out: every attempt has its own
// link and the abandoned ones are not carried out, so the telegram goes out
// once and the answer counted is the one to the attempt that got it. The
// window stays alive meanwhile.
TEST_F(SendFixture, ASlowServerGetsTheTelegramOnceAndTheWindowStaysAlive) {
  auto form = makeForm();
  startServer(false, 2500);
  // A longer timing than the 2500 ms the server stalls for, so the send keeps waiting instead of
  // failing.
  form->setTeletypeTiming({21, std::chrono::milliseconds(100), 21, std::chrono::milliseconds(100), 1000});
  int ticks = 0;
  QTimer ticker;
  // Counts 50 ms ticks; more than 10 ticks by the end proves the event loop ran for over half a
  // second while the send was on its way.
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(50);
  QTest::mouseClick(form->sendButton(), Qt::LeftButton);
  EXPECT_TRUE(form->sending());
  EXPECT_FALSE(form->sendButton()->isEnabled());
  EXPECT_FALSE(form->writeButton()->isEnabled());
  EXPECT_TRUE(form->sendingLabel()->isVisibleTo(form->controlsPanel()));
  // Leaving forward is refused while sending() is true, regardless of the sent state.
  EXPECT_FALSE(form->leaveStep(true)) << "the step was left while its telegram was on the way";
  ASSERT_TRUE(zuftest::waitFor([&] { return !form->sending(); }, 60000));
  EXPECT_GT(ticks, 10) << "the window's thread was held by the send";
  EXPECT_TRUE(form->sent());
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_TRUE(form->sendButton()->isEnabled());
  EXPECT_FALSE(form->sendingLabel()->isVisibleTo(form->controlsPanel()));
  // The server is stopped before the spool is checked, so no late task can appear after the check.
  platform::terminateProcess(*server);
  server.reset();
  EXPECT_TRUE(std::filesystem::exists(dir / "spool" / "task-0001.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "spool" / "task-0002.txt")) << "the telegram went out twice";
}

// Closing the step while a send is on the way: the send ends on its own and
// reports to nobody.
TEST_F(SendFixture, TheFormMayGoWhileItsSendIsOnTheWay) {
  auto form = makeForm();
  // A long timing with no server keeps the send running well past the form's destruction.
  form->setTeletypeTiming({100, std::chrono::milliseconds(50), 3, std::chrono::milliseconds(5), 2000});
  QTest::mouseClick(form->sendButton(), Qt::LeftButton);
  EXPECT_TRUE(form->sending());
  form.reset();
  // Pumps events for 200 ms after the form is gone; an empty `asked` shows that the ended send
  // showed no box through the prompt, which outlives the form.
  QTest::qWait(200);
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(SendFixture, SettingsOfOneRunArePreselectedInTheNext) {
  {
    // The inner scope destroys the form before the settings key is read.
    auto form = makeForm();
    form->setTeletypeSettings({0, 1});
    // Called directly rather than through the button; the settings are stored even though the send
    // then fails for want of a server.
    form->sendToTeletype(); // no server: the settings are written all the same
    // Waits for that failure to finish, so the form is not destroyed while its send is still on
    // its way.
    ASSERT_TRUE(zuftest::waitFor([&] { return !form->sending(); }, 60000));
  }
  auto key = openProcessorKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->queryDword("TeletypeComPortNumber"), 0u);
  EXPECT_EQ(key->queryDword("TeletypeComPortBitRate"), 1u);
  auto next = makeForm();
  // The stored indices come back as selected texts: port 0 is COM1 and rate 1 is 100.
  EXPECT_EQ(next->portList()->currentText(), "COM1");
  EXPECT_EQ(next->rateList()->currentText(), "100");

  // A value that is not an index of the list falls back.
  key->setDword("TeletypeComPortNumber", 7);
  // Port 7 falls back to index 1 (the COM2 default), while the valid rate index 1 is kept.
  EXPECT_EQ(loadTeletypeSettings(), (TeletypeSettings{1, 1}));
}

TEST_F(SendFixture, LeavingForwardUnsentAsksAndBackwardNever) {
  auto form = makeForm();
  // Leaving backward never asks, whether or not anything was sent.
  EXPECT_TRUE(form->leaveStep(false));
  EXPECT_TRUE(prompt.asked.empty());
  // Entering backward also resets the step, so the following forward leave finds the telegram
  // unsent.
  form->enterStep(&host, false);
  prompt.answers = {PromptAnswer::No};
  // "No" keeps the operator on the step, so leaveStep returns false; "Yes" on the next try lets
  // them go.
  EXPECT_FALSE(form->leaveStep(true));
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].caption, "Подтвердите...");
  EXPECT_EQ(prompt.asked[0].text,
            "Телеграмма не была куда-либо послана ... Вы действительно не хотите ее посылать ?");
  prompt.answers = {PromptAnswer::Yes};
  EXPECT_TRUE(form->leaveStep(true));
}

TEST_F(SendFixture, FileGetsTheLinesInCp1251WithCrlfAndTheDefaultExtension) {
  auto form = makeForm();
  // Choosing File shows the write button and hides the send button in the same panel.
  form->setDestination(TSendTelegrammForm::Destination::File);
  EXPECT_TRUE(form->writeButton()->isVisibleTo(form->controlsPanel()));
  EXPECT_FALSE(form->sendButton()->isVisibleTo(form->controlsPanel()));
  QString asked = "none";
  form->setFileChooser(
      [&](QWidget *) { return asked = QString::fromStdString((dir / "telegram").string()); });
  QTest::mouseClick(form->writeButton(), Qt::LeftButton);
  EXPECT_TRUE(form->sent());
  EXPECT_EQ(
      readBytes(dir / "telegram.txt"),
      "\xD9\xDD\xD1\xC8\xC4 27713\r\n\xD2\xD2\xC0\xC0 63001 27713 99950 ...=\r\n\xEA\xEE\xED\xE5\xF6\r\n");

  // Cancelled: nothing written, still sent from before; a fresh entry clears it.
  form->enterStep(&host, true);
  // An empty path means the chooser was cancelled: nothing is written and no box is shown, which
  // is why only one question is recorded at the end.
  form->setFileChooser([](QWidget *) { return QString(); });
  form->writeToFile();
  EXPECT_FALSE(form->sent());
  // A path inside a folder that does not exist makes the write fail, which shows an error box.
  form->setFileChooser([&](QWidget *) { return QString::fromStdString((dir / "no" / "such.txt").string()); });
  form->writeToFile();
  EXPECT_FALSE(form->sent());
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].caption, "Ошибка...");
}

// Counts page objects: "/Type /Page" with optional whitespace and then any character but "s", so
// the "/Pages" tree node is left out.
int pdfPages(const std::string &bytes) {
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), {}));
}

TEST_F(SendFixture, PrintingGivesOnePdfPageForATelegram) {
  auto form = makeForm();
  form->setDestination(TSendTelegrammForm::Destination::Printer);
  const std::string pdf = (dir / "telegram.pdf").string();
  // Setting an output file name on the form's printer makes it write a PDF instead of printing on
  // a device.
  form->printer().setOutputFileName(QString::fromStdString(pdf));
  QTest::mouseClick(form->printButton(), Qt::LeftButton);
  EXPECT_TRUE(form->sent());
  const std::string bytes = readBytes(pdf);
  EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  EXPECT_EQ(pdfPages(bytes), 1);
  // The explicit length 28 keeps the embedded NULs: 8 bytes for "/Title (", 2 for the byte-order
  // mark and 18 for nine UTF-16 characters.
  const std::string title("/Title (\xFE\xFF\0T\0e\0l\0e\0g\0r\0a\0m\0m)", 28); // UTF-16 in the PDF
  EXPECT_NE(bytes.find(title), std::string::npos);
  std::filesystem::copy_file(pdf, zuftest::artifactPath("telegram-print.pdf").toStdString(),
                             std::filesystem::copy_options::overwrite_existing);
  // The five-digit groups line up: the page is set in the monospaced print font.
  EXPECT_NE(bytes.find("LiberationMono"), std::string::npos);
  // The fixed prefix is 28 characters long, so the first 30 characters of the status are the
  // prefix plus the first two characters of the PDF path.
  EXPECT_EQ(form->statusLabel()->text().left(30),
            "Отправлено на печать в файл " + QString::fromStdString(pdf).left(2));
  // The preview is made only when pdftoppm is on the PATH; -singlefile writes one file named after
  // the prefix plus ".png".
  if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0) {
    const std::string png = zuftest::artifactPath("telegram-print-preview").toStdString();
    EXPECT_EQ(std::system(("pdftoppm -png -r 90 -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
  }

  // A long telegram goes on over pages; every line lands inside the frame.
  lines.assign(200, "TTAA 63001 27713 99950 00123 05616 31012");
  QPrinter longer(QPrinter::HighResolution);
  longer.setOutputFileName(QString::fromStdString((dir / "long.pdf").string()));
  ASSERT_TRUE(printTelegram(longer, lines, form->printFont()));
  EXPECT_GT(pdfPages(readBytes(dir / "long.pdf")), 2);
  // The expected frame fits a margin of one tenth on each side with fractions dropped: 2001/10 =
  // 200.1 gives 200, and 2001×9/10 = 1800.9 gives 1800.
  EXPECT_EQ(telegramPageFrame(QRect(0, 0, 1000, 2001)), QRect(QPoint(100, 200), QPoint(900, 1800)));
}

// The font dialog opens on the print font, and taking it unchanged keeps the printout monospaced.
TEST_F(SendFixture, FontDialogOpensOnThePrintFont) {
  auto form = makeForm();
  form->setDestination(TSendTelegrammForm::Destination::Printer);
  EXPECT_TRUE(QFontInfo(form->printFont()).fixedPitch());
  QString shown;
  // chooseFont() blocks in a modal dialog, so this zero-delay timer runs inside that dialog's
  // event loop; it waits for the dialog, reads its font and accepts it, and only then does
  // chooseFont() return.
  QTimer::singleShot(0, [&] {
    // An ASSERT here only leaves the lambda; `shown` then stays empty and the comparison below
    // fails.
    ASSERT_TRUE(
        zuftest::waitFor([] { return qobject_cast<QFontDialog *>(QApplication::activeModalWidget()); }));
    auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
    shown =
        QFontInfo(dialog->currentFont()).family() + " " + QString::number(dialog->currentFont().pointSize());
    dialog->accept();
  });
  form->chooseFont();
  EXPECT_EQ(shown, "Liberation Mono 10");
  EXPECT_TRUE(QFontInfo(form->printFont()).fixedPitch());
  EXPECT_EQ(form->printFont().pointSize(), 10);
}

TEST(TelegramPrinter, PageHoldsTheTextInsideTheFrame) {
  // Painting text needs the application object, so it is created before the fonts and the painter
  // are used.
  zuftest::app();
  // 420×594 pixels keeps the A4 proportion.
  QImage page(420, 594, QImage::Format_RGB32); // a small A4
  page.fill(Qt::white);
  const QRect frame = telegramPageFrame(page.rect());
  QPainter painter(&page);
  const int pages = paintTelegramPages(painter, page, frame, kTelegram, QFont("Courier New", 8), [] {});
  painter.end();
  EXPECT_EQ(pages, 1);
  QRect ink;
  // Builds the bounding box of every non-white pixel, which is all that was painted.
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (page.pixelColor(x, y) != Qt::white) {
        ink |= QRect(x, y, 1, 1);
      }
    }
  }
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(frame.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
  // The text starts at the frame's top-left corner, within 2 px across and 6 px down.
  EXPECT_LE(ink.left() - frame.left(), 2);
  EXPECT_LE(ink.top() - frame.top(), 6);
  EXPECT_GT(ink.height(), 20); // three lines
  EXPECT_TRUE(page.save(zuftest::artifactPath("telegram-page.png")));
}

TEST_F(SendFixture, ScreenshotsOfTheThreeDestinations) {
  auto form = makeForm();
  // Shows the host again; the form was already entered and shown by makeForm.
  host.show();
  for (auto [d, name] : {std::pair{TSendTelegrammForm::Destination::Teletype, "send-teletype.png"},
                         {TSendTelegrammForm::Destination::Printer, "send-printer.png"},
                         {TSendTelegrammForm::Destination::File, "send-file.png"}}) {
    form->setDestination(d);
    EXPECT_TRUE(form->controlsPanel()->grab().save(zuftest::artifactPath(name)));
  }
}

// The send step as the last step of a step dialog, after a stand-in for the edit step.
TEST_F(SendFixture, AsTheLastStepOfTheDialogItAsksBeforeFinishingUnsent) {
  // The dialog and the send step share the fixture's prompt through dialog.prompt(), so `asked`
  // records the questions from both.
  TStepDialogForm dialog(prompt);
  auto edit = std::make_unique<AbstractDialogStep>();
  // Gives the first step a size before it is added.
  edit->controlsPanel()->resize(500, 300);
  dialog.addStep(std::move(edit));
  auto send = std::make_unique<TSendTelegrammForm>(dialog.prompt(), [this] { return lines; });
  TSendTelegrammForm *sendStep = send.get();
  dialog.addStep(std::move(send));
  dialog.show();
  QTest::mouseClick(dialog.nextButton(), Qt::LeftButton);
  // Step 1 is the last step, so the next button turns into "Закончить".
  ASSERT_EQ(dialog.currentStep(), 1);
  EXPECT_EQ(dialog.nextButton()->text(), "Закончить");
  EXPECT_EQ(dialog.stepsPanel()->size(), QSize(602, 393));
  EXPECT_TRUE(sendStep->controlsPanel()->isVisible());
  EXPECT_TRUE(dialog.grab().save(zuftest::artifactPath("step-dialog-send.png")));

  prompt.answers = {PromptAnswer::No};
  // Finishing while the telegram is unsent asks; "No" keeps the dialog open on the same step.
  QTest::mouseClick(dialog.nextButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].caption, "Подтвердите...");
  // Back never asks; forward again enters afresh.
  QTest::mouseClick(dialog.backButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.currentStep(), 0);
  EXPECT_EQ(prompt.asked.size(), 1u);
  // Going forward again enters the send step afresh, so the earlier unsent state does not carry
  // over.
  QTest::mouseClick(dialog.nextButton(), Qt::LeftButton);
  sendStep->setFileChooser([&](QWidget *) { return QString::fromStdString((dir / "t.txt").string()); });
  sendStep->setDestination(TSendTelegrammForm::Destination::File);
  // Writing to a file marks the telegram as sent, so "Закончить" then closes the dialog without
  // another question.
  QTest::mouseClick(sendStep->writeButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.nextButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.closingAllowed());
  EXPECT_EQ(prompt.asked.size(), 1u);
}

TEST_F(SendFixture, HeaderEditorLoadsAndStoresTheFourTexts) {
  {
    auto key = openProcessorKey();
    ASSERT_TRUE(key);
    // Stored with CRLF; the editor shows it with LF, and on closing it stores the texts with CRLF
    // again.
    storeHeaderText(0, "ЩЭСИД 27713\r\n<ДАТА>");
    // The value name is the object name of the third box, so a string stored under it appears as
    // header 2.
    key->setString("KN4PartCHeaderEdit", "ЩЭСИД C");
  }
  {
    TKN4HeadersEditForm form;
    EXPECT_EQ(form.windowTitle(), "Редактирование заголовков для телеграммы КН-4");
    EXPECT_EQ(form.headerEdit(0)->objectName(), "KN4PartAHeaderEdit");
    EXPECT_EQ(form.headerText(0), "ЩЭСИД 27713\n<ДАТА>");
    EXPECT_EQ(form.headerLines(0), (std::vector<std::string>{"ЩЭСИД 27713", "<ДАТА>"}));
    EXPECT_EQ(form.headerText(1), "");
    EXPECT_TRUE(form.headerLines(1).empty());
    EXPECT_EQ(form.headerText(2), "ЩЭСИД C");
    form.headerEdit(1)->setPlainText("B1\nB2");
    form.headerEdit(3)->setPlainText("Д");
    // Without closing (the KN-4 run's read-only use) nothing is stored.
  }
  EXPECT_EQ(loadHeaderText(1), "");
  {
    TKN4HeadersEditForm form;
    form.headerEdit(1)->setPlainText("B1\nB2");
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Tab goes on to the next box and puts nothing into the header.
    form.headerEdit(1)->setFocus();
    // Tab moves the focus to the next box and inserts no tab character into the text.
    QTest::keyClick(form.headerEdit(1), Qt::Key_Tab);
    EXPECT_EQ(form.headerText(1), "B1\nB2");
    EXPECT_NE(QApplication::focusWidget(), form.headerEdit(1));
    // Enter on the focused "Закрыть" closes, as a click does.
    form.closeButton()->setFocus();
    // Return on the focused close button closes the window, and closing is what stores all four
    // texts.
    QTest::keyClick(form.closeButton(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_EQ(loadHeaderText(0), "ЩЭСИД 27713\r\n<ДАТА>");
  EXPECT_EQ(loadHeaderText(1), "B1\r\nB2");
  // The hive file is the text form of the settings, so the key path appears in it as a section
  // header.
  const std::string hive = readBytes(platform::registry::hiveFile(platform::registry::Hive::CurrentUser));
  EXPECT_NE(hive.find("[HKEY_CURRENT_USER\\SOFTWARE\\Tolmare Inc.\\DZN Control Center\\Initialization Data]"),
            std::string::npos);
}

} // namespace
