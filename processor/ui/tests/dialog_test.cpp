/*
 * GoogleTest cases for the question box, the prompt adapters, the step dialog and the about
 * picture. They run in a shared Qt application obtained from app(), and some save screenshots to
 * artifactPath. Modal boxes are answered from timers that fire inside the box's own event loop.
 */
#include "qt_app.h"
#include "ui/processor_about_form.h"
#include "ui/question_prompt.h"
#include "ui/step_dialog_form.h"
#include "ui/two_buttons_dialog_form.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zuf;
using platform::PromptAnswer;
using zuftest::app;

namespace {

// Checks the layout formulas for three cases, then that a long message makes the box taller:
// design width with a short text, width 300 with a long text and two buttons, and width 500 with a
// long text and one button.
TEST(TwoButtonsDialog, LayoutFollowsTheMessageAndTheButtonCount) {
  app();
  const QString longText = QString("Изменения будут записаны в архив поверх предыдущей версии. ").repeated(6);
  struct Case {
    int width;
    QString second;
    QString message;
  };
  for (const Case &c : {Case{-1, "Нет", "Коротко"}, Case{300, "Нет", longText}, Case{500, "", longText}}) {
    TTwoButtonsDialogForm f(nullptr, c.width, c.second, "Да", c.message, "Вопрос...");
    const int w = c.width < 0 ? TTwoButtonsDialogForm::kDesignWidth : c.width;
    const QLabel *m = f.messageLabel();
    EXPECT_EQ(f.width(), w);
    EXPECT_EQ(f.windowTitle(), "Вопрос...");
    // The label sits at y 20, spans the full width and is as tall as the wrapped text needs.
    EXPECT_EQ(m->geometry(), QRect(0, 20, w, m->heightForWidth(w)));
    EXPECT_EQ(f.height(), m->height() + TTwoButtonsDialogForm::kButtonDistance + 40);
    EXPECT_EQ(f.firstButton()->y(), f.height() - TTwoButtonsDialogForm::kButtonDistance);
    if (c.second.isEmpty()) {
      EXPECT_TRUE(f.secondButton()->isHidden());
      EXPECT_EQ(f.firstButton()->x(), w / 10);
      EXPECT_EQ(f.firstButton()->width(), w * 8 / 10);
    } else {
      EXPECT_EQ(f.firstButton()->x(), w / 20);
      EXPECT_EQ(f.secondButton()->x(), w / 20 + w / 2);
      EXPECT_EQ(f.secondButton()->width(), w * 8 / 20);
      EXPECT_EQ(f.secondButton()->y(), f.firstButton()->y());
      EXPECT_TRUE(f.secondButton()->isDefault());
    }
  }
  TTwoButtonsDialogForm tall(nullptr, 300, "Нет", "Да", longText, "x");
  // Saving fails, and so does the test, when the artifact path cannot be written.
  EXPECT_TRUE(tall.grab().save(zuftest::artifactPath("question-box.png")));
  const TTwoButtonsDialogForm low(nullptr, 300, "Нет", "Да", "x", "x");
  // The long text wraps over several lines, so the box is more than 30 pixels taller.
  EXPECT_GT(tall.height(), low.height() + 30);
}

// Only clicking the first button gives 1; Escape, Return, a click on the second button and closing
// all give 2.
TEST(TwoButtonsDialog, EscapeEnterAndClicksAnswer) {
  app();
  struct Case {
    std::function<void(TTwoButtonsDialogForm &)> act;
    int result;
  };
  const Case cases[] = {
      {[](TTwoButtonsDialogForm &f) { QTest::keyClick(&f, Qt::Key_Escape); }, 2},
      {[](TTwoButtonsDialogForm &f) { QTest::keyClick(f.focusWidget(), Qt::Key_Return); }, 2},
      {[](TTwoButtonsDialogForm &f) { QTest::mouseClick(f.firstButton(), Qt::LeftButton); }, 1},
      {[](TTwoButtonsDialogForm &f) { QTest::mouseClick(f.secondButton(), Qt::LeftButton); }, 2},
      {[](TTwoButtonsDialogForm &f) { f.close(); }, 2},
  };
  for (const Case &c : cases) {
    TTwoButtonsDialogForm f(nullptr, -1, "Нет", "Да", "Продолжать ?", "Подтвердите...");
    // open() shows the box without blocking, so the test can act on it right away.
    f.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    c.act(f);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), c.result);
  }
}

// A scripted queue: Yes gives 1, while No, Cancel and an empty queue give 2. A question with an
// empty second caption is asked as Ok and gives 1. Each request is recorded, a two-button one as
// YesNo with No as default.
TEST(QuestionPrompt, ScriptedAnswersMapToTheButtons) {
  platform::ScriptedPrompt p;
  p.answers = {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Cancel};
  const TwoButtonsQuestion q{"Подтвердите...", "Продолжать ?", "Да", "Нет"};
  EXPECT_EQ(askTwoButtons(p, q), 1);
  EXPECT_EQ(askTwoButtons(p, q), 2);
  EXPECT_EQ(askTwoButtons(p, q), 2);
  EXPECT_EQ(askTwoButtons(p, q), 2); // queue empty: the default, the second button
  EXPECT_EQ(askTwoButtons(p, {"Ошибка...", "Недоступен", "Закрыть", ""}), 1);
  ASSERT_EQ(p.asked.size(), 5u);
  EXPECT_EQ(p.asked[0].caption, "Подтвердите...");
  EXPECT_EQ(p.asked[0].text, "Продолжать ?");
  EXPECT_EQ(p.asked[0].buttons, platform::PromptButtons::YesNo);
  EXPECT_EQ(p.asked[0].defaultAnswer, PromptAnswer::No);
  EXPECT_EQ(p.asked[4].buttons, platform::PromptButtons::Ok);
}

// The on-screen prompt shows a real box. Each scheduled answer records the box's title and
// captions and presses Escape.
TEST(QuestionPrompt, OnScreenPromptShowsTheQuestionBoxWithTheStepsCaptions) {
  app();
  TwoButtonsPrompt p;
  QStringList seen;
  // The box is modal: answer it from the event loop once it shows.
  auto answerWith = [&](int key) {
    // Scheduled before the blocking ask, it runs once the modal box's event loop is turning; it
    // waits for the modal widget to appear.
    QTimer::singleShot(0, [&seen, key] {
      zuftest::waitFor([] { return QApplication::activeModalWidget() != nullptr; });
      auto *box = qobject_cast<TTwoButtonsDialogForm *>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen << box->windowTitle() << box->firstButton()->text() << box->secondButton()->text();
      QTest::keyClick(box, static_cast<Qt::Key>(key));
    });
  };
  answerWith(Qt::Key_Escape);
  EXPECT_EQ(askTwoButtons(p, {"Вопрос...", "Загрузить её ?", "Да", "Нет"}), 2);
  EXPECT_EQ(seen, QStringList({"Вопрос...", "Да", "Нет"}));
  seen.clear();
  answerWith(Qt::Key_Escape);
  // An OkCancel request shows "OK" and "Отмена", and Escape gives Cancel.
  platform::PromptRequest r{"Ошибка", "Текст", platform::PromptButtons::OkCancel};
  EXPECT_EQ(p.ask(r), PromptAnswer::Cancel);
  EXPECT_EQ(seen, QStringList({"Ошибка", "OK", "Отмена"}));
}

// A step with a fixed panel size that can be told to refuse leaving.
class DummyStep : public AbstractDialogStep {
public:
  // Each enter and leave is written to the shared journal as name plus ">" for forward or "<" for
  // backward.
  DummyStep(int w, int h, std::vector<std::string> &journal, std::string name)
      : journal_(journal), name_(std::move(name)) {
    controlsPanel()->resize(w, h);
  }
  bool enterStep(QWidget *parent, bool forward) override {
    journal_.push_back(name_ + (forward ? " enter>" : " enter<"));
    return AbstractDialogStep::enterStep(parent, forward);
  }
  bool leaveStep(bool forward) override {
    journal_.push_back(name_ + (forward ? " leave>" : " leave<"));
    // A refused leave is still logged, but the base leaveStep is not called.
    return !refuse && AbstractDialogStep::leaveStep(forward);
  }
  bool refuse = false;

private:
  std::vector<std::string> &journal_;
  std::string name_;
};

// Three steps, named a, b and c, with panels of 602×393, 700×450 and 500×300.
struct StepDialogFixture : ::testing::Test {
  void SetUp() override {
    app();
    dialog = std::make_unique<TStepDialogForm>(prompt);
    for (auto [w, h, n] : {std::tuple{602, 393, "a"}, {700, 450, "b"}, {500, 300, "c"}}) {
      auto s = std::make_unique<DummyStep>(w, h, journal, n);
      steps.push_back(s.get());
      dialog->addStep(std::move(s));
    }
  }
  QPoint centre() const { return dialog->geometry().center(); }
  platform::ScriptedPrompt prompt;
  std::vector<std::string> journal;
  std::vector<DummyStep *> steps;
  std::unique_ptr<TStepDialogForm> dialog;
};

// Going forward resizes the dialog to the panel plus a fixed button strip, keeps its centre within
// 2 pixels and keeps the Next button's right margin. Only the current panel is shown. The last
// step relabels Next as "Закончить", and Back leaves c and enters b backward.
TEST_F(StepDialogFixture, StepsResizeTheDialogAroundItsCentreAndSetTheButtons) {
  dialog->show();
  ASSERT_EQ(dialog->currentStep(), 0);
  EXPECT_EQ(journal, std::vector<std::string>{"a enter>"});
  EXPECT_FALSE(dialog->backButton()->isEnabled());
  EXPECT_EQ(dialog->nextButton()->text(), "Дальше >>");
  const QPoint c0 = centre();
  // The strip below the panel; its height stays the same for every step.
  const int buttonGap = dialog->height() - dialog->stepsPanel()->height();
  const int nextMargin = dialog->width() - dialog->nextButton()->geometry().right();

  QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->currentStep(), 1);
  EXPECT_EQ(dialog->stepsPanel()->size(), QSize(700, 450));
  EXPECT_EQ(dialog->width(), 700);
  EXPECT_EQ(dialog->height(), 450 + buttonGap);
  EXPECT_EQ(dialog->width() - dialog->nextButton()->geometry().right(), nextMargin);
  EXPECT_EQ(dialog->backButton()->y(), 450 + 10);
  EXPECT_LE((centre() - c0).manhattanLength(), 2);
  EXPECT_TRUE(dialog->backButton()->isEnabled());
  EXPECT_TRUE(steps[1]->controlsPanel()->isVisible());
  EXPECT_FALSE(steps[0]->controlsPanel()->isVisible());
  EXPECT_EQ(steps[1]->controlsPanel()->parentWidget(), dialog->stepsPanel());

  QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->nextButton()->text(), "Закончить");
  EXPECT_EQ(dialog->size(), QSize(500, 300 + buttonGap));
  EXPECT_LE((centre() - c0).manhattanLength(), 2);
  EXPECT_TRUE(dialog->grab().save(zuftest::artifactPath("step-dialog-last-step.png")));

  QTest::mouseClick(dialog->backButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->currentStep(), 1);
  EXPECT_EQ(dialog->nextButton()->text(), "Дальше >>");
  // Each move logs the leave of the old step before the enter of the new one.
  EXPECT_EQ(journal, (std::vector<std::string>{"a enter>", "a leave>", "b enter>", "b leave>", "c enter>",
                                               "c leave<", "b enter<"}));
}

// A refused leave keeps the current step, and a refused finish keeps the dialog open. An accepted
// finish closes it without asking and sets closingAllowed.
TEST_F(StepDialogFixture, RefusedLeaveKeepsTheStepAndFinishClosesWithoutAsking) {
  dialog->show();
  steps[0]->refuse = true;
  dialog->goNext();
  EXPECT_EQ(dialog->currentStep(), 0);
  EXPECT_TRUE(steps[0]->controlsPanel()->isVisible());
  steps[0]->refuse = false;
  dialog->goNext();
  dialog->goNext();
  steps[2]->refuse = true;
  dialog->goNext(); // "Закончить" refused
  EXPECT_TRUE(dialog->isVisible());
  steps[2]->refuse = false;
  dialog->goNext();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->closingAllowed());
  EXPECT_TRUE(prompt.asked.empty());
}

// Return and Enter each press the focused button; Ctrl+Return does not.
TEST_F(StepDialogFixture, EnterOnAFocusedButtonPressesIt) {
  dialog->show();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    dialog->nextButton()->setFocus();
    QTest::keyClick(dialog->nextButton(), key);
  }
  EXPECT_EQ(dialog->currentStep(), 2);
  dialog->backButton()->setFocus();
  QTest::keyClick(dialog->backButton(), Qt::Key_Return);
  EXPECT_EQ(dialog->currentStep(), 1);
  // A modified Enter is not a press.
  dialog->nextButton()->setFocus();
  QTest::keyClick(dialog->nextButton(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(dialog->currentStep(), 1);
  QTest::keyClick(dialog->nextButton(), Qt::Key_Return);
  ASSERT_EQ(dialog->nextButton()->text(), "Закончить");
  QTest::keyClick(dialog->nextButton(), Qt::Key_Return);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->closingAllowed());
}

// The close box asks first: No keeps the dialog and Yes closes it. closingAllowed stays false,
// since only finishing sets it.
TEST_F(StepDialogFixture, CloseBoxAsksAndOnlyYesCloses) {
  dialog->show();
  prompt.answers = {PromptAnswer::No, PromptAnswer::Yes};
  EXPECT_FALSE(dialog->close());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->close());
  ASSERT_EQ(prompt.asked.size(), 2u);
  EXPECT_EQ(prompt.asked[0].caption, "Подтвердите...");
  EXPECT_EQ(prompt.asked[0].text, "Вы действительно хотите закрыть окно ?");
  EXPECT_FALSE(dialog->closingAllowed());
}

// Step panels are destroyed with the dialog, which the QPointer sees as null. With one step, Next
// already reads "Закончить".
TEST(StepDialog, ClosingDestroysTheStepsPanelsWithThem) {
  app();
  platform::ScriptedPrompt prompt;
  std::vector<std::string> journal;
  QPointer<QWidget> panel;
  {
    TStepDialogForm dialog(prompt);
    auto s = std::make_unique<DummyStep>(400, 300, journal, "only");
    panel = s->controlsPanel();
    dialog.addStep(std::move(s));
    dialog.show();
    EXPECT_EQ(dialog.nextButton()->text(), "Закончить");
  }
  EXPECT_TRUE(panel.isNull());
}

} // namespace

namespace {

// A picture with a 200 ms timer closes itself and is deleted, as the null QPointer shows; another
// closes on a click within 1000 ms. Both are frameless and stay on top.
TEST(ProcessorAboutForm, ClosesItselfOrAtAClickAndIsFreed) {
  app();
  // Created with new and no parent; the test relies on the picture freeing itself.
  QPointer<zuf::TProcessorAboutForm> timed = new zuf::TProcessorAboutForm(200);
  timed->show();
  EXPECT_EQ(timed->size(), QSize(400, 300));
  EXPECT_EQ(timed->windowTitle(), "О программе");
  EXPECT_TRUE(timed->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(timed->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(timed->versionLabel()->text(), "автономная версия 1.0");
  EXPECT_TRUE(timed->versionLabel()->font().bold());
  EXPECT_TRUE(timed->grab().save(zuftest::artifactPath("about.png")));
  EXPECT_TRUE(zuftest::waitFor([&] { return timed.isNull(); }));

  QPointer<zuf::TProcessorAboutForm> clicked = new zuf::TProcessorAboutForm();
  clicked->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(clicked));
  QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_TRUE(zuftest::waitFor([&] { return clicked.isNull(); }, 1000));
}

// An error box at start-up is not hidden behind the picture, which stays on top.
TEST(ProcessorAboutForm, GivesWayToAModalBox) {
  // The watch timer ticks every 20 ms inside the modal box's loop. While a box is up, it records
  // whether the picture is gone or hidden, and it closes the box once that holds or after 10 s, so
  // the test cannot hang.
  app();
  // Its own timer would close it long after the box has been looked at.
  QPointer<zuf::TProcessorAboutForm> about = new zuf::TProcessorAboutForm(600000);
  about->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
  bool aboutGoneWhileAsked = false;
  // Looks in on the box from its own event loop until the picture is gone or time is up.
  QElapsedTimer since;
  since.start();
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget *box = QApplication::activeModalWidget();
    if (!box) {
      return;
    }
    aboutGoneWhileAsked = about.isNull() || !about->isVisible();
    if (aboutGoneWhileAsked || since.elapsed() > 10000) {
      box->close();
    }
  });
  watch.start(20);
  TwoButtonsPrompt p;
  // Blocks in the box's event loop until the watch timer closes it.
  askTwoButtons(p, {"Ошибка АП \"Зуф\"", "Не найдены входные файлы", "OK", ""});
  EXPECT_TRUE(aboutGoneWhileAsked);
  // A window that is not modal leaves it be.
  QPointer<zuf::TProcessorAboutForm> second = new zuf::TProcessorAboutForm(600000);
  second->show();
  QWidget plain;
  plain.show();
  QCoreApplication::processEvents();
  // A window that is not modal does not make the picture close.
  EXPECT_FALSE(second.isNull());
  second->close();
}

} // namespace
