#include "exit_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace station {
namespace {

int pipeFds[2] = {-1, -1};

void onSignal(int) {
  // The interrupted code may be about to read errno; a full pipe would set it.
  const int savedErrno = errno;
  const char b = 1;
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &b, 1);
  errno = savedErrno;
}

} // namespace

ExitSignals::ExitSignals(std::function<void()> onSignalFn, QObject *parent)
    : QObject(parent), onSignal_(std::move(onSignalFn)) {
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;
  }
  notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buf[16];
    while (::read(pipeFds[0], buf, sizeof buf) > 0) {
    }
    if (onSignal_) {
      onSignal_();
    }
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

ExitSignals::~ExitSignals() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  delete notifier_;
  notifier_ = nullptr;
  for (int &fd : pipeFds) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
}

} // namespace station
