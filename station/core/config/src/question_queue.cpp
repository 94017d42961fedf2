/*
 * Shows queued prompt requests one at a time in the current QuestionBox and hands each answer to
 * its callback before showing the next.
 */
#include "station/question_queue.h"

namespace station {

void QuestionQueue::ask(const platform::PromptRequest &request, Answered answered) {
  waiting_.emplace_back(request, std::move(answered));
  if (!open_) {
    showNext();
  }
}

void QuestionQueue::setShown(QuestionBox &shown) {
  shown_ = &shown;
  // The new generation makes answers from the previous box ignored, and an open question goes back
  // to the front to be asked again in the new box.
  ++generation_;
  if (open_) {
    open_ = false;
    waiting_.push_front(std::move(current_));
  }
  showNext();
}

void QuestionQueue::showNext() {
  if (open_ || waiting_.empty()) {
    return;
  }
  current_ = std::move(waiting_.front());
  waiting_.pop_front();
  open_ = true;
  const uint64_t generation = generation_;
  // The box may answer before ask() returns (an unattended run).
  std::weak_ptr<QuestionQueue *> self = self_;
  shown_->ask(current_.first, [self, generation](platform::PromptAnswer answer) {
    const auto alive = self.lock();
    if (!alive || !*alive) {
      return;
    }
    QuestionQueue &q = **alive;
    if (generation != q.generation_ || !q.open_) {
      return;
    }
    // open_ is cleared and the callback moved out before it runs, so the callback may call ask()
    // and start the next question.
    q.open_ = false;
    Answered answered = std::move(q.current_.second);
    if (answered) {
      answered(answer);
    }
    q.showNext();
  });
}

} // namespace station
