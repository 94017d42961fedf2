#include "platform/message_box_prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptRequest;

QApplication &app() {
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char *argv[] = {name, nullptr};
  static QApplication a(argc, argv);
  return a;
}

// Waits (without a fixed sleep) for the modal box, notes what it offers and
// clicks `button` on it.
struct Operator {
  QMessageBox::StandardButton button = QMessageBox::NoButton;
  QMessageBox::StandardButton seenDefault = QMessageBox::NoButton;
  QString seenCaption;

  void clickWhenShown() {
    auto *timer = new QTimer(&app());
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) {
        return;
      }
      timer->deleteLater();
      timer->stop();
      seenCaption = box->windowTitle();
      if (box->defaultButton()) {
        seenDefault = box->standardButton(box->defaultButton());
      }
      box->button(button)->click();
    });
    timer->start(10);
  }
};

TEST(MessageBoxPrompt, TheClickedButtonIsTheAnswer) {
  app();
  struct Case {
    PromptButtons buttons;
    PromptAnswer defaultAnswer;
    QMessageBox::StandardButton click;
    PromptAnswer expected;
  };
  const Case cases[] = {
      {PromptButtons::Ok, PromptAnswer::Ok, QMessageBox::Ok, PromptAnswer::Ok},
      // OK in an OK/Cancel box is OK even where Cancel is the default.
      {PromptButtons::OkCancel, PromptAnswer::Cancel, QMessageBox::Ok, PromptAnswer::Ok},
      {PromptButtons::OkCancel, PromptAnswer::Ok, QMessageBox::Cancel, PromptAnswer::Cancel},
      {PromptButtons::YesNo, PromptAnswer::No, QMessageBox::Yes, PromptAnswer::Yes},
      {PromptButtons::YesNoCancel, PromptAnswer::Yes, QMessageBox::Cancel, PromptAnswer::Cancel},
      {PromptButtons::RetryCancel, PromptAnswer::Cancel, QMessageBox::Retry, PromptAnswer::Retry},
  };
  for (const Case &c : cases) {
    PromptRequest request;
    request.caption = "Вопрос";
    request.text = "Продолжить?";
    request.buttons = c.buttons;
    request.defaultAnswer = c.defaultAnswer;
    Operator op;
    op.button = c.click;
    op.clickWhenShown();
    platform::MessageBoxPrompt prompt;
    EXPECT_EQ(prompt.ask(request), c.expected) << int(c.buttons) << " " << int(c.click);
    EXPECT_EQ(op.seenCaption, QString("Вопрос"));
    EXPECT_EQ(op.seenDefault, platform::messageBoxButton(c.defaultAnswer));
  }
}

TEST(MessageBoxPrompt, AResultOutsideTheBoxGivesTheDefault) {
  PromptRequest request;
  request.buttons = PromptButtons::YesNo;
  request.defaultAnswer = PromptAnswer::No;
  EXPECT_EQ(platform::promptAnswer(QMessageBox::Ok, request), PromptAnswer::No);
  EXPECT_EQ(platform::promptAnswer(-1, request), PromptAnswer::No);
  EXPECT_EQ(platform::promptAnswer(QMessageBox::Yes, request), PromptAnswer::Yes);
}

} // namespace
