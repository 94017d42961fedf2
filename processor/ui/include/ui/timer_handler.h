#pragma once
// The error post box: any thread posts a text (postErrorText), the
// user-interface thread's timer shows it in the error window. A text posted
// while another is pending replaces it.
#include "ui/post_error_text.h"

#include <QObject>
#include <QTimer>
#include <mutex>
#include <string>

namespace zuf {

class TErrorMessageForm;

class TimerHandlerClass : public QObject {
  Q_OBJECT
public:
  // Becomes the process's post box and starts its timer.
  explicit TimerHandlerClass(TErrorMessageForm &window, int intervalMs = 1000, QObject *parent = nullptr);
  ~TimerHandlerClass() override;

  void post(const std::string &text);
  bool pending() const;
  // The timer's work: a pending text goes to the error window, which shows.
  void tick();

private:
  TErrorMessageForm &window_;
  QTimer timer_;
  mutable std::mutex lock_;
  bool pending_ = false;
  std::string text_;
};

} // namespace zuf
