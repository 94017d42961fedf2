#pragma once
// The questions of a flight, one at a time: a question asked while another
// is open waits until that one is answered, so the newest never hides the
// oldest and an answer always belongs to the question the operator sees.
#include "station/question_box.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

namespace station {

class QuestionQueue : public QuestionBox {
public:
  explicit QuestionQueue(QuestionBox &shown) : shown_(&shown) {}
  ~QuestionQueue() { *self_ = nullptr; }
  QuestionQueue(const QuestionQueue &) = delete;
  QuestionQueue &operator=(const QuestionQueue &) = delete;

  void ask(const platform::PromptRequest &request, Answered answered) override;
  // Where the questions are shown from now on. A question open in the old
  // place is asked again in the new one: its box may never answer.
  void setShown(QuestionBox &shown);
  // Questions not yet answered, the open one included.
  std::size_t pending() const { return waiting_.size() + (open_ ? 1 : 0); }

private:
  void showNext();

  QuestionBox *shown_;
  std::deque<std::pair<platform::PromptRequest, Answered>> waiting_;
  // The open question, kept so that a change of place can ask it again.
  std::pair<platform::PromptRequest, Answered> current_;
  bool open_ = false;
  // Answers from a place given up are ignored.
  uint64_t generation_ = 0;
  // Answers that arrive after this object is gone are dropped.
  std::shared_ptr<QuestionQueue *> self_ = std::make_shared<QuestionQueue *>(this);
};

} // namespace station
