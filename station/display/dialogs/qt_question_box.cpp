/*
 * Asks the runtime's questions through message boxes that do not block. ask() builds a box from
 * the request, keeps a guarded pointer to it and opens it. When the box finishes, it leaves the
 * list and the clicked button becomes the caller's answer. The destructor deletes boxes that are
 * still alive.
 */
#include "qt_question_box.h"

#include "platform/message_box_prompt.h"

#include <QMessageBox>

namespace station {
QtQuestionBox::QtQuestionBox(QWidget *parent) : parent_(parent) {}

QtQuestionBox::~QtQuestionBox() {
  for (const QPointer<QMessageBox> &box : boxes_) {
    if (box) {
      // Disconnecting before the delete means no answer is delivered for a box removed here.
      box->disconnect();
      delete box.data();
    }
  }
}

void QtQuestionBox::ask(const platform::PromptRequest &request, Answered answered) {
  QMessageBox *box = platform::newMessageBox(request, parent_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [this, box, request, answered](int button) {
    // This also drops entries whose boxes are already gone, so boxes_ keeps only live boxes.
    std::erase_if(boxes_, [box](const QPointer<QMessageBox> &b) { return b == box || !b; });
    if (answered) {
      answered(platform::promptAnswer(button, request));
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
