/*
 * Carries error texts from any thread to an error window on the GUI thread. postErrorText stores
 * the text, under a lock, in the one registered handler, and that handler's timer polls for it and
 * shows the window. Only the newest text posted between two ticks is shown.
 */
#include "ui/timer_handler.h"

#include "ui/error_message_form.h"

namespace zuf {
namespace {

// Guards the box's existence: a post from another thread never meets a box
// that is being destroyed.
std::mutex instanceLock;
// The handler constructed last; it is cleared only by that same handler's destructor.
TimerHandlerClass *instance = nullptr;

} // namespace

void postErrorText(const std::string &text) {
  std::lock_guard<std::mutex> g(instanceLock);
  // With no handler registered, the text is dropped.
  if (instance) {
    instance->post(text);
  }
}

TimerHandlerClass::TimerHandlerClass(TErrorMessageForm &window, int intervalMs, QObject *parent)
    : QObject(parent), window_(window) {
  {
    std::lock_guard<std::mutex> g(instanceLock);
    instance = this;
  }
  connect(&timer_, &QTimer::timeout, this, &TimerHandlerClass::tick);
  timer_.start(intervalMs);
}

TimerHandlerClass::~TimerHandlerClass() {
  std::lock_guard<std::mutex> g(instanceLock);
  // Clears the registration only if it is still this handler, so a newer handler that replaced it
  // stays registered.
  if (instance == this) {
    instance = nullptr;
  }
}

// Overwrites any text not yet shown.
void TimerHandlerClass::post(const std::string &text) {
  std::lock_guard<std::mutex> g(lock_);
  text_ = text;
  pending_ = true;
}

bool TimerHandlerClass::pending() const {
  std::lock_guard<std::mutex> g(lock_);
  return pending_;
}

// Copies and clears the text under the lock, then works with the window outside it, so posting
// threads never wait on the window.
void TimerHandlerClass::tick() {
  std::string text;
  {
    std::lock_guard<std::mutex> g(lock_);
    if (!pending_) {
      return;
    }
    text = text_;
    pending_ = false;
  }
  window_.setMessage(QString::fromStdString(text));
  window_.show();
  window_.raise();
}

} // namespace zuf
