// The edit step over the real archives: what is generated, loaded, asked and stored.
#include "platform/codepage.h"
#include "platform/textfile.h"
#include "qt_app.h"
#include "telegrams/kn4_telegramm_archiver.h"
#include "testing/tempdir.h"
#include "ui/telegramm_edit_form.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zuf;
using platform::PromptAnswer;

namespace {

// Writes its lines; each generation adds its number to the last line, so a
// regeneration shows. A set failure makes the next generation raise.
class FakeCreator : public TelegrammCreator {
public:
  explicit FakeCreator(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  void createTelegramm(DataOutServer &sink) override {
    if (fail) {
      throw std::runtime_error("Нет данных для телеграммы");
    }
    ++generations;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (i > 0) {
        sink.newLine();
      }
      sink.writeText(lines_[i]);
    }
    sink.writeText(" #" + std::to_string(generations));
  }
  std::string getTelegrammName() const override { return "test"; }
  std::string getArchiveKey() const override { return "LAYER"; }
  int generations = 0;
  bool fail = false;

private:
  std::vector<std::string> lines_;
};

const std::string kLong = "ЩЭСИД 27612 " + std::string(60, '7');

struct EditFixture : ::testing::Test {
  std::unique_ptr<TTelegrammEditForm> make(bool withArchiver = true, int kn4Kind = 0) {
    auto c = std::make_unique<FakeCreator>(std::vector<std::string>{kLong, "=="});
    creator = c.get();
    std::unique_ptr<TelegrammArchiver> a;
    if (withArchiver) {
      if (kn4Kind) {
        a = std::make_unique<KN4TelegrammArchiver>(base(), kn4Kind);
      } else {
        a = std::make_unique<SimpleTelegrammArchiver>(base(), *creator);
      }
    }
    auto f = std::make_unique<TTelegrammEditForm>(prompt, std::move(a), std::move(c));
    host.resize(700, 500);
    return f;
  }
  std::string base() const { return (dir / "flight").string(); }
  std::vector<std::string> stored(const std::string &ext = ".LAYER") {
    return platform::readTextLines(base() + ext).value_or(std::vector<std::string>{});
  }
  void store(const std::vector<std::string> &lines, const std::string &ext = ".LAYER") {
    std::string text;
    for (const auto &l : lines) {
      text += platform::utf8ToCp1251(l) + "\r\n";
    }
    writeBytes(base() + ext, text);
  }
  void type(TTelegrammEditForm &f, const QString &text) {
    f.textEdit()->moveCursor(QTextCursor::End);
    f.textEdit()->insertPlainText(text);
  }
  QApplication &app = zuftest::app(); // before any widget
  TempDir dir;
  platform::ScriptedPrompt prompt;
  FakeCreator *creator = nullptr;
  QWidget host;
};

TEST_F(EditFixture, GeneratesWrappedTextAndStoresItOnLeavingForward) {
  auto f = make();
  ASSERT_TRUE(f->enterStep(&host, true));
  EXPECT_TRUE(prompt.asked.empty()); // nothing stored: no question
  // 59 characters: "ЩЭСИД" is five two-byte characters.
  EXPECT_EQ(f->lines().size(), 3u);
  EXPECT_EQ(QString::fromStdString(f->lines()[0]).size(), 59);
  EXPECT_EQ(f->lines()[1], "7777777777777");
  EXPECT_EQ(f->lines()[2], "== #1");
  EXPECT_TRUE(f->freshlyGenerated());
  EXPECT_FALSE(f->generateButton()->isEnabled());
  EXPECT_FALSE(f->loadButton()->isEnabled());
  EXPECT_TRUE(f->archiveCheck()->isChecked());

  ASSERT_TRUE(f->leaveStep(true));
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_EQ(stored(), f->lines());
  EXPECT_FALSE(f->freshlyGenerated());

  // Back and forward again without a change: loaded, not stored again.
  ASSERT_TRUE(f->enterStep(&host, false));
  EXPECT_EQ(creator->generations, 1); // entering backward keeps the text
  ASSERT_TRUE(f->leaveStep(false));
  prompt.answers = {PromptAnswer::Yes};
  ASSERT_TRUE(f->enterStep(&host, true));
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].caption, "Вопрос...");
  EXPECT_EQ(prompt.asked[0].text, "На этот пуск есть тереграмма в архиве. Загрузить её ?");
  EXPECT_EQ(creator->generations, 1);
  EXPECT_FALSE(f->loadButton()->isEnabled());
  EXPECT_FALSE(f->freshlyGenerated());
  std::filesystem::remove(base() + ".LAYER");
  ASSERT_TRUE(f->leaveStep(true));
  EXPECT_FALSE(std::filesystem::exists(base() + ".LAYER")); // loaded and unedited: not saved again
  QPixmap shot = f->controlsPanel()->grab();
  shot.save(zuftest::artifactPath("telegramm_edit_step.png"));
}

TEST_F(EditFixture, TabMovesTheFocusAndLeavesTheTelegramAlone) {
  auto f = make();
  ASSERT_TRUE(f->enterStep(&host, true));
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  const std::vector<std::string> before = f->lines();
  f->textEdit()->setFocus();
  f->textEdit()->moveCursor(QTextCursor::Start);
  QTest::keyClick(f->textEdit(), Qt::Key_Tab);
  EXPECT_EQ(f->lines(), before);
  EXPECT_FALSE(f->modified());
  EXPECT_NE(QApplication::focusWidget(), f->textEdit());
  f->textEdit()->setFocus();
  QTest::keyClick(f->textEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(f->lines(), before);
  EXPECT_NE(QApplication::focusWidget(), f->textEdit());
}

// Closes each part with "=" and a fresh line, as the KN-4 creator does.
class PartsCreator : public TelegrammCreator {
public:
  void createTelegramm(DataOutServer &sink) override {
    sink.writeText("TTAA 63001 27713 99950=").newLine();
    sink.writeText("TTBB 6300/ 27713 00950=").newLine();
  }
  std::string getTelegrammName() const override { return "parts"; }
  std::string getArchiveKey() const override { return "LAYER"; }
};

TEST_F(EditFixture, TheTelegramEndsWithItsLastGroupInTheArchiveAndOnTheLine) {
  auto creator = std::make_unique<PartsCreator>();
  auto archiver = std::make_unique<SimpleTelegrammArchiver>(base(), *creator);
  TTelegrammEditForm f(prompt, std::move(archiver), std::move(creator));
  ASSERT_TRUE(f.enterStep(&host, true));
  const std::vector<std::string> telegram{"TTAA 63001 27713 99950=", "TTBB 6300/ 27713 00950="};
  EXPECT_EQ(f.lines(), telegram);
  EXPECT_EQ(f.textEdit()->toPlainText().toStdString(), telegram[0] + "\n" + telegram[1]);
  ASSERT_TRUE(f.leaveStep(true));
  EXPECT_EQ(readBytes(base() + ".LAYER"), telegram[0] + "\r\n" + telegram[1] + "\r\n");
  // Enter pressed after the last group adds nothing to the telegram.
  type(f, "\n\n");
  EXPECT_EQ(f.lines(), telegram);
  // An empty line inside the text is the operator's and stays.
  f.textEdit()->moveCursor(QTextCursor::Start);
  f.textEdit()->insertPlainText("ЩЭСИД\n\n");
  EXPECT_EQ(f.lines(), (std::vector<std::string>{"ЩЭСИД", "", telegram[0], telegram[1]}));
}

TEST_F(EditFixture, StoredTelegramQuestionsAndOverwrite) {
  store({"СТАРАЯ 1", "СТАРАЯ 2="});
  auto f = make();
  prompt.answers = {PromptAnswer::No}; // do not load: generate
  ASSERT_TRUE(f->enterStep(&host, true));
  EXPECT_EQ(creator->generations, 1);
  EXPECT_TRUE(f->loadButton()->isEnabled());

  f->loadFromArchive();
  EXPECT_EQ(f->lines(), (std::vector<std::string>{"СТАРАЯ 1", "СТАРАЯ 2="}));
  EXPECT_FALSE(f->loadButton()->isEnabled());
  EXPECT_FALSE(f->freshlyGenerated());

  // An edit enables both buttons again.
  type(*f, " ПРАВКА");
  EXPECT_TRUE(f->modified());
  EXPECT_TRUE(f->generateButton()->isEnabled());
  EXPECT_TRUE(f->loadButton()->isEnabled());

  // Overwriting is asked; "Нет" stays and stores nothing.
  prompt.asked.clear();
  prompt.answers = {PromptAnswer::No};
  EXPECT_FALSE(f->leaveStep(true));
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].caption, "Подтвердите...");
  EXPECT_EQ(
      prompt.asked[0].text,
      "Изменения, внесенные в телеграмму будут записаны в архив поверх предыдущей версии. Продолжать ?");
  EXPECT_EQ(stored(), (std::vector<std::string>{"СТАРАЯ 1", "СТАРАЯ 2="}));
  prompt.answers = {PromptAnswer::Yes};
  EXPECT_TRUE(f->leaveStep(true));
  EXPECT_EQ(stored(), (std::vector<std::string>{"СТАРАЯ 1", "СТАРАЯ 2= ПРАВКА"}));
  EXPECT_FALSE(f->modified());
}

TEST_F(EditFixture, LeavingBackwardAsksOnlyAfterEditsAndKeepsThem) {
  auto f = make();
  ASSERT_TRUE(f->enterStep(&host, true));
  EXPECT_TRUE(f->leaveStep(false)); // freshly generated, not edited: no question
  EXPECT_TRUE(prompt.asked.empty());
  f->enterStep(&host, false);
  type(*f, "X");
  prompt.answers = {PromptAnswer::No};
  EXPECT_FALSE(f->leaveStep(false));
  EXPECT_EQ(prompt.asked.back().text, "Изменения, внесенные в телеграмму будут утеряны. Продолжать ?");
  prompt.answers = {PromptAnswer::Yes};
  EXPECT_TRUE(f->leaveStep(false));
  f->enterStep(&host, false);
  EXPECT_EQ(f->lines().back(), "== #1X");
  EXPECT_FALSE(std::filesystem::exists(base() + ".LAYER")); // backward stores nothing
}

TEST_F(EditFixture, ClearedCheckBoxOrNoArchiverStoresNothing) {
  {
    auto f = make();
    f->enterStep(&host, true);
    f->archiveCheck()->setChecked(false);
    type(*f, "X");
    EXPECT_TRUE(f->leaveStep(true));
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(base() + ".LAYER"));
  }
  auto f = make(false);
  EXPECT_FALSE(f->archiveCheck()->isChecked());
  EXPECT_FALSE(f->archiveCheck()->isEnabled());
  f->enterStep(&host, true);
  EXPECT_EQ(creator->generations, 1);
  EXPECT_FALSE(f->loadButton()->isEnabled());
  EXPECT_TRUE(f->leaveStep(true));
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(EditFixture, GenerateButtonDiscardsEditsAndAFailureKeepsTheText) {
  auto f = make();
  f->enterStep(&host, true);
  type(*f, "X");
  QTest::mouseClick(f->generateButton(), Qt::LeftButton);
  EXPECT_EQ(creator->generations, 2);
  EXPECT_EQ(f->lines().back(), "== #2");
  EXPECT_FALSE(f->modified());

  type(*f, "Y");
  creator->fail = true;
  QTest::mouseClick(f->generateButton(), Qt::LeftButton);
  EXPECT_EQ(f->lines().back(), "== #2Y");
  ASSERT_FALSE(prompt.asked.empty());
  EXPECT_EQ(prompt.asked.back().caption, "Ошибка...");
  EXPECT_EQ(prompt.asked.back().text, "Нет данных для телеграммы");
  EXPECT_TRUE(f->generateButton()->isEnabled());
}

TEST_F(EditFixture, KN4PartsCAndDWithOnlyPartsAAndBStoredGenerateWithoutAsking) {
  store({"TTAA 1=", "TTBB 2="}, ".KN4");
  auto f = make(true, 2);
  f->enterStep(&host, true);
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_EQ(creator->generations, 1);
  EXPECT_TRUE(f->leaveStep(true));
  // The new parts C and D follow the stored A and B.
  const auto lines = stored(".KN4");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "TTAA 1=");
  EXPECT_EQ(lines[1], "TTBB 2=");
}

TEST_F(EditFixture, UnwritableArchiveKeepsTheStepAndSaysWhy) {
  auto f = make();
  f->enterStep(&host, true);
  std::filesystem::create_directory(base() + ".LAYER"); // a folder where the file should go
  EXPECT_FALSE(f->leaveStep(true));
  ASSERT_FALSE(prompt.asked.empty());
  EXPECT_EQ(prompt.asked.back().caption, "Ошибка...");
  EXPECT_TRUE(f->freshlyGenerated());
}

} // namespace
