#include "qt_question_box.h"

#include <QMessageBox>

namespace station {
namespace {

QMessageBox::Icon iconOf(platform::PromptIcon icon) {
  switch (icon) {
  case platform::PromptIcon::Information:
    return QMessageBox::Information;
  case platform::PromptIcon::Warning:
    return QMessageBox::Warning;
  case platform::PromptIcon::Error:
    return QMessageBox::Critical;
  case platform::PromptIcon::Question:
    return QMessageBox::Question;
  case platform::PromptIcon::None:
    break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(platform::PromptButtons buttons) {
  switch (buttons) {
  case platform::PromptButtons::Ok:
    return QMessageBox::Ok;
  case platform::PromptButtons::OkCancel:
    return QMessageBox::Ok | QMessageBox::Cancel;
  case platform::PromptButtons::YesNo:
    return QMessageBox::Yes | QMessageBox::No;
  case platform::PromptButtons::YesNoCancel:
    return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  case platform::PromptButtons::RetryCancel:
    return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton buttonOf(platform::PromptAnswer a) {
  switch (a) {
  case platform::PromptAnswer::Ok:
    return QMessageBox::Ok;
  case platform::PromptAnswer::Cancel:
    return QMessageBox::Cancel;
  case platform::PromptAnswer::Yes:
    return QMessageBox::Yes;
  case platform::PromptAnswer::No:
    return QMessageBox::No;
  case platform::PromptAnswer::Retry:
    return QMessageBox::Retry;
  }
  return QMessageBox::Ok;
}

platform::PromptAnswer answerOf(int button, const platform::PromptRequest &r) {
  switch (button) {
  case QMessageBox::Ok:
    return platform::PromptAnswer::Ok;
  case QMessageBox::Cancel:
    return platform::PromptAnswer::Cancel;
  case QMessageBox::Yes:
    return platform::PromptAnswer::Yes;
  case QMessageBox::No:
    return platform::PromptAnswer::No;
  case QMessageBox::Retry:
    return platform::PromptAnswer::Retry;
  default:
    return r.defaultAnswer;
  }
}

} // namespace

QtQuestionBox::QtQuestionBox(QWidget *parent) : parent_(parent) {}

QtQuestionBox::~QtQuestionBox() {
  for (const QPointer<QMessageBox> &box : boxes_) {
    if (box) {
      box->disconnect();
      delete box.data();
    }
  }
}

void QtQuestionBox::ask(const platform::PromptRequest &request, Answered answered) {
  auto *box = new QMessageBox(iconOf(request.icon), QString::fromStdString(request.caption),
                              QString::fromStdString(request.text), buttonsOf(request.buttons), parent_);
  box->setDefaultButton(buttonOf(request.defaultAnswer));
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [this, box, request, answered](int button) {
    std::erase_if(boxes_, [box](const QPointer<QMessageBox> &b) { return b == box || !b; });
    if (answered) {
      answered(answerOf(button, request));
    }
  });
  boxes_.push_back(box);
  // open() shows the box modal to its window and returns at once.
  box->open();
}

std::vector<QMessageBox *> QtQuestionBox::openBoxes() const {
  std::vector<QMessageBox *> open;
  for (const QPointer<QMessageBox> &box : boxes_) {
    if (box && box->isVisible()) {
      open.push_back(box.data());
    }
  }
  return open;
}

} // namespace station
