#pragma once
// Questions from running timers as message boxes that do not block: the box
// is shown and ask() returns, the answer arrives when the operator clicks,
// and the timers (the recording timer above all) keep their period.
#include "station/question_box.h"

#include <QObject>
#include <QPointer>
#include <vector>

class QMessageBox;
class QWidget;

namespace station {

class QtQuestionBox : public QObject, public QuestionBox {
  Q_OBJECT
public:
  explicit QtQuestionBox(QWidget *parent = nullptr);
  // Closes the boxes still open; their questions go unanswered.
  ~QtQuestionBox() override;

  void ask(const platform::PromptRequest &request, Answered answered) override;
  // The boxes waiting for an answer, oldest first.
  std::vector<QMessageBox *> openBoxes() const;

private:
  QWidget *parent_;
  std::vector<QPointer<QMessageBox>> boxes_;
};

} // namespace station
