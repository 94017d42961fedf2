/*
 * Parses a serial mode string into LineSettings and drives a POSIX serial device through
 * SerialPort. parseModeString picks the key=value form or the comma form, and each field parser
 * fills only the settings actually given. openDataLine lays those settings over the device's
 * current termios, makes the line raw and claims it exclusively. write and read loop on a
 * non-blocking descriptor, waiting in poll against steady-clock deadlines. Every open calls close
 * first, which resets both fd_ and exclusive_.
 */
#include "telemetry/serial_port.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace telemetry {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto &c : out) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
    s.remove_prefix(1);
  }
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
    s.remove_suffix(1);
  }
  return s;
}

// Accepts only an int that fills the whole view, so "96x" and "" give nullopt; a leading minus is
// accepted.
std::optional<int> number(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) {
    return std::nullopt;
  }
  return v;
}

// Any integer is stored as it is; an unsupported rate such as 12345 only fails later, in speedOf
// during applySettings. Abbreviations are replaced, so "96" stores 9600 and "19" stores 19200.
bool parseBaud(std::string_view s, LineSettings &out) {
  auto v = number(s);
  if (!v) {
    return false;
  }
  // The mode command's two-digit abbreviations of the old rates.
  static constexpr std::pair<int, int> shortForms[] = {{11, 110},  {15, 150},  {30, 300},
                                                       {60, 600},  {12, 1200}, {24, 2400},
                                                       {48, 4800}, {96, 9600}, {19, 19200}};
  for (auto [abbr, rate] : shortForms) {
    if (*v == abbr) {
      v = rate;
    }
  }
  out.baud = *v;
  return true;
}

bool parseParity(std::string_view s, LineSettings &out) {
  const std::string v = lower(s);
  if (v.size() != 1 || std::string_view("neoms").find(v[0]) == std::string_view::npos) {
    return false;
  }
  out.parity = v[0];
  return true;
}

// The 5 to 8 range keeps applySettings' index into its CS5..CS8 table in bounds: 7 gives index 2,
// CS7.
bool parseData(std::string_view s, LineSettings &out) {
  auto v = number(s);
  if (!v || *v < 5 || *v > 8) {
    return false;
  }
  out.dataBits = *v;
  return true;
}

bool parseStop(std::string_view s, LineSettings &out) {
  if (s == "1") {
    out.stopBits = 1;
  } else if (s == "2" || s == "1.5") {
    out.stopBits = 2;
  } else {
    return false;
  }
  return true;
}

bool onOffValue(std::string_view v) {
  return v == "on" || v == "off" || v == "hs" || v == "tg";
}

// Tokens are whitespace-separated key=value pairs, case-insensitive on both sides, and a repeated
// key's last value wins. A token without '=', an unknown key or a bad value refuses the whole
// string, as in "baud=9600 parity".
std::optional<LineSettings> parseKeyForm(std::string_view text) {
  LineSettings out;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
      ++pos;
    }
    size_t end = pos;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
    if (end == pos) {
      break;
    }
    const std::string_view item = text.substr(pos, end - pos);
    pos = end;
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      return std::nullopt;
    }
    const std::string key = lower(item.substr(0, eq));
    const std::string value = lower(item.substr(eq + 1));
    bool ok;
    if (key == "baud") {
      ok = parseBaud(value, out);
    } else if (key == "parity") {
      ok = parseParity(value, out);
    } else if (key == "data") {
      ok = parseData(value, out);
    } else if (key == "stop") {
      ok = parseStop(value, out);
    } else if (key == "to" || key == "xon" || key == "odsr" || key == "octs" || key == "dtr" ||
               key == "rts" || key == "idsr") {
      ok = onOffValue(value);
    } else {
      ok = false;
    }
    if (!ok) {
      return std::nullopt;
    }
  }
  return out;
}

// Fields are baud, parity, data bits, stop bits and handshake, in that order. An empty field
// leaves that setting unset, so "" and "9600" both succeed with only what was given.
std::optional<LineSettings> parseCommaForm(std::string_view text) {
  LineSettings out;
  std::vector<std::string_view> items;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    items.push_back(trim(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) {
      break;
    }
    start = comma + 1;
  }
  if (items.size() > 5) {
    return std::nullopt;
  }
  // There are four parsers, one for each of the first four fields; index 4 is caught below before
  // this array is indexed.
  bool (*const parsers[])(std::string_view, LineSettings &) = {parseBaud, parseParity, parseData, parseStop};
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].empty()) {
      continue;
    }
    if (i == 4) {
      // Handshake letter: x (xon/xoff) or p (hardware); flow control is off regardless.
      const std::string v = lower(items[i]);
      if (v != "x" && v != "p") {
        return std::nullopt;
      }
    } else if (!parsers[i](items[i], out)) {
      return std::nullopt;
    }
  }
  return out;
}

std::optional<speed_t> speedOf(int baud) {
  static constexpr std::pair<int, speed_t> rates[] = {
      {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
      {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
      {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
      {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
  };
  for (auto [rate, speed] : rates) {
    if (rate == baud) {
      return speed;
    }
  }
  return std::nullopt;
}

// Only settings that are present change; the rest keep the device's current values. Fails only
// when the rate is unsupported or cannot be set.
bool applySettings(termios &tio, const LineSettings &s) {
  if (s.baud) {
    auto speed = speedOf(*s.baud);
    if (!speed || cfsetispeed(&tio, *speed) != 0 || cfsetospeed(&tio, *speed) != 0) {
      return false;
    }
  }
  if (s.dataBits) {
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | sizes[*s.dataBits - 5];
  }
  if (s.stopBits) {
    tio.c_cflag = *s.stopBits == 2 ? (tio.c_cflag | CSTOPB) : (tio.c_cflag & ~CSTOPB);
  }
  if (s.parity) {
    // Clearing every parity bit first lets 'n' fall through the default case to parity off.
    tio.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (*s.parity) {
    case 'e':
      tio.c_cflag |= PARENB;
      break;
    case 'o':
      tio.c_cflag |= PARENB | PARODD;
      break;
    // With CMSPAR the parity bit is fixed: set with PARODD (mark), clear without it (space).
    case 'm':
      tio.c_cflag |= PARENB | PARODD | CMSPAR;
      break;
    case 's':
      tio.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
    }
  }
  return true;
}

// Raw bytes, no flow control of any kind, reads never block in the driver.
void makeRaw(termios &tio) {
  // cfmakeraw forces 8 data bits and no parity, so speed and framing are saved first and put back
  // afterwards, keeping what applySettings chose.
  const speed_t ispeed = cfgetispeed(&tio);
  const speed_t ospeed = cfgetospeed(&tio);
  const tcflag_t framing = tio.c_cflag & (CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
  cfmakeraw(&tio);
  // Clearing HUPCL stops a close from dropping the modem lines; CLOCAL ignores modem status, and
  // CREAD enables the receiver.
  tio.c_cflag = (tio.c_cflag & ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS | HUPCL)) | framing |
                CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With VMIN and VTIME both zero, read returns at once with whatever is buffered, possibly
  // nothing; waiting is left to poll.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, ispeed);
  cfsetospeed(&tio, ospeed);
}

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

// Any '=' anywhere selects the key form; otherwise the comma form is used. Blank text yields
// settings with nothing set.
std::optional<LineSettings> parseModeString(std::string_view text) {
  text = trim(text);
  if (text.find('=') != std::string_view::npos) {
    return parseKeyForm(text);
  }
  return parseCommaForm(text);
}

SerialPort::~SerialPort() {
  close();
}

// O_NONBLOCK keeps open from waiting on the modem lines and makes I/O report EAGAIN, which the
// poll loops rely on. Each failure below calls close, so a false return leaves the port closed.
bool SerialPort::openDataLine(const std::string &path, const LineSettings &settings) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    return false;
  }
  // Another program must not share the line while the station drives it.
  if (::ioctl(fd_, TIOCEXCL) != 0) {
    close();
    return false;
  }
  exclusive_ = true;
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0 || !applySettings(tio, settings)) {
    close();
    return false;
  }
  makeRaw(tio);
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    close();
    return false;
  }
  // DTR and RTS held low. Pseudo-terminals have no modem lines, so a refusal
  // here is not a failure of the line.
  int lines = TIOCM_DTR | TIOCM_RTS;
  (void)::ioctl(fd_, TIOCMBIC, &lines);
  ::tcflush(fd_, TCIOFLUSH);
  return true;
}

bool SerialPort::openWriteOnly(const std::string &path) {
  close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    return false;
  }
  if (::isatty(fd_)) {
    termios tio{};
    if (::tcgetattr(fd_, &tio) == 0) {
      makeRaw(tio);
      (void)::tcsetattr(fd_, TCSANOW, &tio);
    }
    ::tcflush(fd_, TCOFLUSH);
  }
  return true;
}

// Can be called repeatedly: fd_ and exclusive_ end at their closed values whether or not a
// descriptor was open.
void SerialPort::close() {
  if (fd_ >= 0) {
    // The exclusive flag outlives this descriptor while another one (the
    // far end of a pseudo-terminal) keeps the device open; drop it so the
    // line can be opened again.
    if (exclusive_) {
      (void)::ioctl(fd_, TIOCNXCL);
    }
    ::close(fd_);
  }
  fd_ = -1;
  exclusive_ = false;
}

// totalMs covers the writes and the final drain together. EINTR retries at once, and EAGAIN or a
// zero-length write waits in poll for room. Any other error, a hang-up or error flag, or an
// expired deadline gives false.
bool SerialPort::write(const uint8_t *data, size_t size, int totalMs) {
  if (fd_ < 0) {
    return false;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(totalMs);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno != EAGAIN) {
      return false;
    }
    const int left = remainingMs(deadline);
    if (left == 0) {
      return false;
    }
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, left) < 0 && errno != EINTR) {
      return false;
    }
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      return false;
    }
  }
  // A write is complete once its bytes have left the driver, within the same time-out.
  return !::isatty(fd_) || drainOutput(fd_, deadline);
}

// Returns true once TIOCOUTQ reports an empty queue, or when the descriptor has no such queue
// (ENOTTY or EINVAL). Other errors, or bytes still queued at the deadline, give false. The queue
// is checked before the deadline, so a deadline already past still succeeds on an empty queue.
bool drainOutput(int fd, std::chrono::steady_clock::time_point deadline) {
  // Not tcdrain: a stalled adapter would hold it, and the line's lock with it,
  // for ever. The driver's queue is watched instead, up to the deadline.
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0) {
      return errno == ENOTTY || errno == EINVAL; // nothing queued that could be watched
    }
    if (queued <= 0) {
      return true;
    }
    // Each sleep is a tenth of the queue's expected drain time, clamped to 1 to 20 ms and capped
    // at the time left. For example, 4000 queued bytes sleep 20 ms and 5 bytes sleep 1 ms.
    const int left = remainingMs(deadline);
    if (left == 0) {
      return false;
    }
    // A byte takes about a millisecond at 9600 bit/s.
    ::poll(nullptr, 0, std::min(left, std::clamp(queued / 10, 1, 20)));
  }
}

void SerialPort::discardInput() {
  if (fd_ >= 0) {
    ::tcflush(fd_, TCIFLUSH);
  }
}

// Returns the number of bytes read, 0 if none came in time, or -1 when closed or on error. Until
// the first byte the wait can last totalMs; each arrival then moves the deadline to intervalMs
// later, never past the total. With 1000 and 50, bytes at 300 and 340 ms end the call near 390 ms.
// complete sees the whole buffer after each chunk and can stop the read early.
long SerialPort::read(uint8_t *buf, size_t cap, int intervalMs, int totalMs, const CompleteFn &complete) {
  if (fd_ < 0) {
    return -1;
  }
  const auto start = Clock::now();
  const auto totalDeadline = start + std::chrono::milliseconds(totalMs);
  auto deadline = totalDeadline;
  size_t got = 0;
  while (got < cap) {
    const ssize_t n = ::read(fd_, buf + got, cap - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
      if (complete && complete(buf, got)) {
        break;
      }
      deadline = std::min(totalDeadline, Clock::now() + std::chrono::milliseconds(intervalMs));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno != EAGAIN) {
      return -1;
    }
    const int left = remainingMs(deadline);
    if (left == 0) {
      break;
    }
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, left);
    if (r < 0 && errno != EINTR) {
      return -1;
    }
    // A hang-up with data still readable keeps reading; only a hang-up or error with nothing to
    // read fails.
    if (r > 0 && !(p.revents & POLLIN) && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      return -1;
    }
  }
  return static_cast<long>(got);
}

} // namespace telemetry
