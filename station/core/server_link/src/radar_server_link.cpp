/*
 * Starts the radar server process on the owner's thread, then lets a worker thread connect to it
 * and read fixed-size frames, so nothing on the owner's side blocks. The worker only appends
 * Events to events_ under mutex_ and calls the notifier; dispatch() drains them on the owner's
 * thread, writes every log line, applies frames and, on a lost connection, loads the server again
 * and asks the worker for a new connection schedule. The condition variable ends the worker's
 * waits and the wake pipe ends its poll() calls, which is how stop() gets the thread to finish
 * before it is joined.
 */
#include "station/radar_server_link.h"

#include "platform/codepage.h"
#include "platform/process.h"
#include "station/station_config.h"
#include "station/work_log.h"
#include "telemetry/sonde_catalogue.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace station {

namespace {

// Longer TlmProcessorName values are cut to their first 255 characters before being split into
// words.
constexpr std::size_t kCommandLineMax = 255;
// A connect to the local host answers at once; the cap only keeps a wedged
// network stack from holding the schedule.
constexpr int kConnectWaitMs = 3000;

// Resetting to -1 makes a second call a no-op, so stop() can close the pipe ends whatever state
// they are in.
void closeFd(int &fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

} // namespace

RadarServerLink::RadarServerLink(StationConfig &config, const CRuzSondes &sondes,
                                 telemetry::MeasurementState &state, WorkLog &log, RadarServerOptions options)
    : config_(config), sondes_(sondes), measurements_(state), log_(log), options_(std::move(options)) {}

RadarServerLink::~RadarServerLink() {
  stop();
}

void RadarServerLink::setNotifier(std::function<void()> notifier) {
  std::lock_guard lock(mutex_);
  notifier_ = std::move(notifier);
}

void RadarServerLink::setStartedHandler(std::function<void(bool)> handler) {
  started_ = std::move(handler);
}

RadarServerLink::StartOutcome RadarServerLink::start() {
  // Only AeroProcessorType 2 has a server: any other value starts no thread, so dispatch(),
  // terminateServer() and stop() later find nothing to do.
  if (config_.AeroProcessorType != 2) {
    state_ = State::NoLink;
    return StartOutcome::Ready;
  }
  // A repeated start() creates no second thread: after a failed first connection it answers Ready,
  // and in any other state Pending.
  if (state_ != State::Idle) {
    return state_ == State::Failed ? StartOutcome::Ready : StartOutcome::Pending;
  }
  // If the pipe cannot be made both ends stay -1; poll() skips a negative descriptor, so
  // connecting and reading still work.
  if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe_[0] = wakePipe_[1] = -1;
  }
  // The thread is started before the server but sleeps until requestConnect() sets
  // connectRequested_.
  thread_ = std::thread(&RadarServerLink::run, this);
  loadServer(false);
  state_ = State::Connecting;
  requestConnect();
  return StartOutcome::Pending;
}

bool RadarServerLink::loadServer(bool reload) {
  const SondeTypeEntry entry = sondes_.entryOrFresh(config_.RecentSondeType);
  const std::string command = entry.TlmProcessorName.substr(0, kCommandLineMax);
  // Split into words and started directly: the command line never passes
  // through a shell.
  const auto pid = platform::spawnProcess(platform::splitCommandLine(command));
  if (pid) {
    if (server_) {
      // The previous pid goes to replaced_ so reapServers() and stop() can still see it; a failed
      // spawn leaves server_ as it was.
      replaced_.push_back(*server_);
    }
    server_ = pid;
    log_.writef(reload ? "Server reloaded: \"%s\"" : "Server loaded: \"%s\"", command.c_str());
  } else {
    log_.writef(reload ? "Server failed to reload: \"%s\"" : "Server failed to load: \"%s\"",
                command.c_str());
  }
  return pid.has_value();
}

void RadarServerLink::reapServers() {
  // Both lists are trimmed to processes still running, so serverPid() stops naming a server that
  // has ended.
  std::erase_if(replaced_, [](pid_t pid) { return platform::pollProcessExit(pid).has_value(); });
  if (server_ && platform::pollProcessExit(*server_)) {
    server_.reset();
  }
}

void RadarServerLink::terminateServer() {
  if (server_) {
    // The pid is forgotten at once; the dropped connection reaches dispatch() as a Lost event,
    // which loads the server of the kind selected by then.
    platform::terminateProcess(*server_, 1000);
    server_.reset();
  }
}

std::optional<pid_t> RadarServerLink::releaseServer() {
  // The pid leaves server_ without going to replaced_, so stop() will not end this process.
  const std::optional<pid_t> pid = server_;
  server_.reset();
  return pid;
}

void RadarServerLink::stop() {
  // Stopped makes stop() idempotent, which lets the destructor call it after an explicit stop().
  if (state_ == State::Stopped) {
    return;
  }
  terminateServer();
  // A server that dropped its connection but did not end was replaced by a
  // reload; it must not outlive the link.
  for (const pid_t pid : replaced_) {
    platform::terminateProcess(pid, 1000);
  }
  replaced_.clear();
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      // Set under the lock so the wait predicates in run() and waitRetry() see it; the pipe byte
      // wakes a thread blocked in poll().
      stopping_ = true;
    }
    wake_.notify_all();
    if (wakePipe_[1] >= 0) {
      const char c = 1;
      (void)!::write(wakePipe_[1], &c, 1);
    }
    // Joined before the pipe is closed, so the thread never polls a closed descriptor.
    thread_.join();
  }
  closeFd(wakePipe_[0]);
  closeFd(wakePipe_[1]);
  {
    std::lock_guard lock(mutex_);
    // Events posted before stopping_ was set are dropped, and post() refuses new ones, so a later
    // dispatch() does nothing.
    events_.clear();
  }
  state_ = State::Stopped;
}

void RadarServerLink::advanceAges(uint32_t elapsedMs) {
  ageServerChannel(ages_, elapsedMs, measurements_.Channels[1]);
}

void RadarServerLink::dispatch() {
  reapServers();
  std::optional<bool> started;
  for (;;) {
    Event event;
    {
      // Each event is taken under the lock but handled without it, so the link's thread can keep
      // posting while log lines are written.
      std::lock_guard lock(mutex_);
      if (events_.empty() || stopping_) {
        break;
      }
      event = events_.front();
      events_.pop_front();
    }
    handle(event, started);
  }
  // Last, since the handler may end the link's owner and the link with it.
  if (started && started_) {
    // A copy is called because the handler may destroy the link, and with it started_.
    const auto handler = started_;
    handler(*started);
  }
}

void RadarServerLink::handle(const Event &event, std::optional<bool> &started) {
  switch (event.type) {
  case Event::Type::Connected:
    lastAttempts_ = event.attempts;
    // Only the first connection reports to the started handler; a reconnection just returns the
    // state to Connected.
    if (state_ == State::Connecting) {
      log_.write("Socket connection established");
      state_ = State::Connected;
      started = true;
    } else if (state_ == State::Reconnecting) {
      log_.write("Socket connection reestablished");
      state_ = State::Connected;
    }
    break;
  case Event::Type::Failed:
    lastAttempts_ = event.attempts;
    // No new connection is requested here, so after Failed or Down the thread stays waiting for
    // good.
    if (state_ == State::Connecting) {
      log_.write("Failed to connect socket");
      state_ = State::Failed;
      started = false;
    } else if (state_ == State::Reconnecting) {
      log_.write("Failed to reconnect socket");
      state_ = State::Down;
    }
    break;
  case Event::Type::Frame: {
    const std::string_view text = serverFrameText(event.frame);
    if (config_.DebugStatus != 0) {
      log_.write(platform::cp1251ToUtf8(serverMessageLogText(text)));
    }
    // The kind selected now: a change of kind counts from the next message.
    const SondeTypeEntry entry = sondes_.entryOrFresh(config_.RecentSondeType);
    applyServerMessage(interpretServerMessage(text, entry.Type), measurements_.Channels[1],
                       measurements_.Converter, ages_, &config_);
    break;
  }
  case Event::Type::Lost:
    log_.write("Socket connection lost");
    // Reaping first keeps an ended server out of replaced_. The connection is requested even when
    // the reload fails, so a server that is still listening is reached again.
    reapServers();
    loadServer(true);
    state_ = State::Reconnecting;
    requestConnect();
    break;
  }
}

void RadarServerLink::requestConnect() {
  {
    std::lock_guard lock(mutex_);
    connectRequested_ = true;
  }
  wake_.notify_all();
}

void RadarServerLink::post(Event event) {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      return;
    }
    // One wake-up per batch: dispatch() drains everything that is queued.
    if (events_.empty()) {
      notify = notifier_;
    }
    events_.push_back(std::move(event));
  }
  if (notify) {
    notify();
  }
}

// The link's thread: waits for a request to connect, runs the schedule, then
// reads whole frames until the connection drops.
void RadarServerLink::run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || connectRequested_; });
      if (stopping_) {
        return;
      }
      // Cleared under the lock, so a request made while a schedule or a connection is running
      // starts a new schedule once that one ends.
      connectRequested_ = false;
    }
    int fd = -1;
    int attempts = 0;
    // One attempt at once, then one after each retry interval: with retries 10 that is at most 11
    // attempts, about ten seconds at 1000 ms.
    for (int i = 0; i <= options_.retries && fd < 0; ++i) {
      if (i > 0 && !waitRetry()) {
        return;
      }
      ++attempts;
      fd = connectOnce();
    }
    if (fd < 0) {
      post({Event::Type::Failed, attempts, {}});
      continue;
    }
    post({Event::Type::Connected, attempts, {}});
    const bool dropped = readFrames(fd);
    closeFd(fd);
    // readFrames() returns false only when the link is stopping, so the thread ends without
    // posting anything.
    if (!dropped) {
      return;
    }
    post({Event::Type::Lost, 0, {}});
  }
}

bool RadarServerLink::waitRetry() {
  std::unique_lock lock(mutex_);
  // The wait ends early, and the schedule is abandoned, as soon as stop() sets stopping_.
  wake_.wait_for(lock, options_.retryInterval, [this] { return stopping_; });
  return !stopping_;
}

int RadarServerLink::connectOnce() {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  const std::string port = std::to_string(options_.port);
  // A failed name lookup counts as one failed attempt.
  if (::getaddrinfo(options_.host.c_str(), port.c_str(), &hints, &found) != 0) {
    return -1;
  }
  int fd = -1;
  for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
    // Non-blocking, so the connect can be awaited with poll() alongside the wake pipe instead of
    // blocking the thread.
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) {
      continue;
    }
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      break;
    }
    if (errno == EINPROGRESS) {
      pollfd fds[2] = {{fd, POLLOUT, 0}, {wakePipe_[0], POLLIN, 0}};
      int error = ETIMEDOUT;
      // SO_ERROR holds the outcome of the non-blocking connect; if poll() times out or only the
      // pipe is readable, error stays ETIMEDOUT and this address is given up.
      if (::poll(fds, 2, kConnectWaitMs) > 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
        socklen_t len = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) {
          error = errno;
        }
      }
      if (error == 0) {
        break;
      }
    }
    closeFd(fd);
  }
  ::freeaddrinfo(found);
  return fd;
}

// Returns true when the connection dropped, false when the link is stopping.
bool RadarServerLink::readFrames(int fd) {
  // Frames are built up across reads: reads of 100 and then 28 bytes make one frame. Each read
  // asks only for what the frame still lacks, so a longer burst is split at the 128-byte boundary.
  std::array<uint8_t, kServerFrameSize> frame{};
  std::size_t have = 0;
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    // Any poll() failure other than an interruption is treated as a dropped connection.
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return true;
    }
    if (fds[1].revents) {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        return false;
      }
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      continue;
    }
    const ssize_t n = ::read(fd, frame.data() + have, frame.size() - have);
    if (n > 0) {
      have += static_cast<std::size_t>(n);
      if (have == frame.size()) {
        post({Event::Type::Frame, 0, frame});
        have = 0;
      }
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // A frame cut short by the close is dropped, never read as a message.
      return true;
    }
  }
}

} // namespace station
