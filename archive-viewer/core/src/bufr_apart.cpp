// Decoding BUFR in a child process. The decoding library is large C code that
// meets hostile bytes here: on some damaged messages it leaks what it
// allocated, and a fault inside it would take the window with it. The child
// decodes, hands back the soundings as plain numbers and ends; whatever goes
// wrong in it becomes the operator's "!!!" message.
#include "arcdata/bufr_soundings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace arcdata {

namespace {

class Writer {
public:
  template <class T> void put(const T &v) { bytes.append(reinterpret_cast<const char *>(&v), sizeof v); }
  void put(const std::string &s) {
    put(s.size());
    bytes += s;
  }
  std::string bytes;
};

class Reader {
public:
  explicit Reader(std::string_view b) : b_(b) {}
  template <class T> bool get(T &v) {
    if (b_.size() < sizeof v) {
      return false;
    }
    std::memcpy(&v, b_.data(), sizeof v);
    b_.remove_prefix(sizeof v);
    return true;
  }
  bool get(std::string &s) {
    std::size_t n = 0;
    if (!get(n) || n > b_.size()) {
      return false;
    }
    s.assign(b_.substr(0, n));
    b_.remove_prefix(n);
    return true;
  }
  bool done() const { return b_.empty(); }

private:
  std::string_view b_;
};

std::string serialise(const BufrFile &f) {
  Writer w;
  w.put(f.error);
  w.put(f.soundings.size());
  for (const BufrSounding &s : f.soundings) {
    for (int v : {s.descriptor, s.block, s.station, s.year, s.month, s.day, s.hour, s.minute}) {
      w.put(v);
    }
    for (double v : {s.latitude, s.longitude, s.stationHeight}) {
      w.put(v);
    }
    w.put(s.levels.size());
    for (const BufrLevel &l : s.levels) {
      w.put(l); // plain numbers, read back by the same program
    }
  }
  return std::move(w.bytes);
}

bool deserialise(std::string_view bytes, BufrFile &f) {
  Reader r(bytes);
  std::size_t soundings = 0;
  if (!r.get(f.error) || !r.get(soundings) || soundings > bytes.size()) {
    return false;
  }
  f.soundings.resize(soundings);
  for (BufrSounding &s : f.soundings) {
    std::size_t levels = 0;
    if (!(r.get(s.descriptor) && r.get(s.block) && r.get(s.station) && r.get(s.year) && r.get(s.month) &&
          r.get(s.day) && r.get(s.hour) && r.get(s.minute) && r.get(s.latitude) && r.get(s.longitude) &&
          r.get(s.stationHeight) && r.get(levels)) ||
        levels > bytes.size() / sizeof(BufrLevel)) {
      return false;
    }
    s.levels.resize(levels);
    for (BufrLevel &l : s.levels) {
      if (!r.get(l)) {
        return false;
      }
    }
  }
  return r.done();
}

bool writeAll(int fd, const std::string &bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace

BufrFile readBufrSoundingsApart(std::string_view bytes, std::chrono::milliseconds timeout) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return readBufrSoundings(bytes);
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return readBufrSoundings(bytes);
  }
  if (child == 0) {
    ::close(fds[0]);
    bool ok = false;
    try {
      ok = writeAll(fds[1], serialise(readBufrSoundings(bytes)));
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  ::close(fds[1]);

  std::string answer;
  bool timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) {
      break;
    }
    if (ready <= 0) {
      continue;
    }
    char buffer[65536];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (timedOut) {
    ::kill(child, SIGKILL);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  BufrFile file;
  if (timedOut) {
    file.error = "!!!раскодирование BUFR не закончилось за " +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) + " с";
  } else if (WIFSIGNALED(status)) {
    file.error = "!!!раскодирование BUFR прервано сбоем (сигнал " + std::to_string(WTERMSIG(status)) + ")";
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !deserialise(answer, file)) {
    file = {};
    file.error = "!!!раскодирование BUFR не удалось";
  }
  return file;
}

} // namespace arcdata
