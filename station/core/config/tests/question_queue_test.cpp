// The questions of a flight one at a time: the second waits for the answer
// to the first, every answer reaches its own question, and a question open
// in a box that goes away is asked again in the new one.
#include "station/question_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using platform::PromptAnswer;
using platform::PromptRequest;

struct ShownBoxes : station::QuestionBox {
  std::deque<std::pair<PromptRequest, Answered>> open;
  void ask(const PromptRequest &request, Answered answered) override {
    open.emplace_back(request, std::move(answered));
  }
  void answer(PromptAnswer a) {
    auto q = std::move(open.front());
    open.pop_front();
    q.second(a);
  }
};

PromptRequest question(const std::string &text) {
  PromptRequest r;
  r.text = text;
  return r;
}

TEST(QuestionQueue, ShowsOneQuestionAtATimeOldestFirst) {
  ShownBoxes shown;
  station::QuestionQueue queue(shown);
  std::vector<std::string> answers;
  const auto note = [&](const char *what) {
    return [&answers, what](PromptAnswer a) {
      answers.push_back(std::string(what) + (a == PromptAnswer::Yes ? " yes" : " no"));
    };
  };
  queue.ask(question("5 km"), note("5 km"));
  queue.ask(question("20 km"), note("20 km"));
  ASSERT_EQ(shown.open.size(), 1u) << "the newer waits";
  EXPECT_EQ(shown.open.front().first.text, "5 km");
  EXPECT_EQ(queue.pending(), 2u);

  shown.answer(PromptAnswer::No);
  ASSERT_EQ(shown.open.size(), 1u);
  EXPECT_EQ(shown.open.front().first.text, "20 km");
  shown.answer(PromptAnswer::Yes);
  EXPECT_EQ(answers, (std::vector<std::string>{"5 km no", "20 km yes"}));
  EXPECT_EQ(queue.pending(), 0u);
}

TEST(QuestionQueue, AQuestionOpenInABoxGivenUpIsAskedAgainInTheNewOne) {
  ShownBoxes first, second;
  station::QuestionQueue queue(first);
  int yes = 0;
  queue.ask(question("5 km"), [&](PromptAnswer a) { yes += a == PromptAnswer::Yes; });
  queue.ask(question("20 km"), [&](PromptAnswer a) { yes += a == PromptAnswer::Yes; });
  queue.setShown(second);
  ASSERT_EQ(second.open.size(), 1u);
  EXPECT_EQ(second.open.front().first.text, "5 km");
  first.answer(PromptAnswer::Yes); // the old box's late answer counts no more
  EXPECT_EQ(yes, 0);
  EXPECT_EQ(second.open.size(), 1u);
  second.answer(PromptAnswer::Yes);
  second.answer(PromptAnswer::Yes);
  EXPECT_EQ(yes, 2);
}

TEST(QuestionQueue, ABoxThatAnswersAtOnceGetsEveryQuestionInOrder) {
  platform::ScriptedPrompt prompt;
  prompt.answers = {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Yes};
  station::PromptQuestionBox box(prompt);
  station::QuestionQueue queue(box);
  std::vector<PromptAnswer> got;
  queue.ask(question("a"), [&](PromptAnswer a) {
    got.push_back(a);
    // Asked from an answer: shown once this one is done.
    queue.ask(question("c"), [&](PromptAnswer c) { got.push_back(c); });
  });
  queue.ask(question("b"), [&](PromptAnswer a) { got.push_back(a); });
  ASSERT_EQ(prompt.asked.size(), 3u);
  EXPECT_EQ(prompt.asked[1].text, "c");
  EXPECT_EQ(prompt.asked[2].text, "b");
  EXPECT_EQ(got, (std::vector<PromptAnswer>{PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Yes}));
  EXPECT_EQ(queue.pending(), 0u);
}

} // namespace
