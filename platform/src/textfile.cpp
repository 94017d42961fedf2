/*
 * Writes and reads line-oriented text that is kept on disk as CP1251 with CRLF line ends.
 * TextFileWriter owns at most one descriptor, which is -1 when closed. open() drops any earlier
 * descriptor, write() converts UTF-8 through toTextFileForm, and writeRaw() keeps writing until
 * every byte is down. Reading goes through readWholeFile, then splitLines breaks the bytes at CR,
 * LF or CRLF, and readTextLines turns each line back into UTF-8. A move hands the descriptor over
 * and sets the source to -1, so only one object closes it.
 */
#include "platform/textfile.h"

#include "platform/codepage.h"
#include "platform/readfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

TextFileWriter::~TextFileWriter() {
  close();
}

TextFileWriter::TextFileWriter(TextFileWriter &&other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

TextFileWriter &TextFileWriter::operator=(TextFileWriter &&other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool TextFileWriter::open(const std::filesystem::path &path, OpenMode mode, Share share) {
  close();
  int flags = O_WRONLY | O_CLOEXEC;
  switch (mode) {
  case OpenMode::Append:
    flags |= O_CREAT | O_APPEND;
    break;
  case OpenMode::Truncate:
    flags |= O_CREAT;
    break;
  // Without O_CREAT, a file that does not exist makes ::open fail, and open() returns false.
  case OpenMode::AppendExisting:
    flags |= O_APPEND;
    break;
  }
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    return false;
  }
  // LOCK_NB refuses a file that another writer has locked at once, instead of waiting for it. Any
  // Share value other than DenyWrite takes no lock at all.
  if (share == Share::DenyWrite && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  // Truncate only once the lock is ours, so a refused open leaves the file as it was.
  if (mode == OpenMode::Truncate && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool TextFileWriter::writeRaw(std::string_view bytes) {
  if (fd_ < 0) {
    return false;
  }
  std::size_t done = 0;
  // A short write is not an error: the loop resumes at the first unwritten byte. EINTR repeats the
  // same call, and any other failure returns false, possibly after part of the bytes went out.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool TextFileWriter::write(std::string_view utf8) {
  return writeRaw(toTextFileForm(utf8));
}

void TextFileWriter::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

std::string toTextFileForm(std::string_view utf8) {
  const std::string ansi = utf8ToCp1251(utf8);
  std::string out;
  // The 8 spare bytes cover a few added CRs; more newlines simply grow the string.
  out.reserve(ansi.size() + 8);
  for (char c : ansi) {
    // Example: "a\nb" becomes "a\r\nb", one CR inserted before each LF.
    if (c == '\n') {
      out += '\r';
    }
    out += c;
  }
  return out;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Example: "a\r\nb\rc\n" gives a, b and c, and "a\n\nb" gives a, an empty line and b. A
    // terminator at the very end adds no empty last line, but a last line without a terminator is
    // kept.
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      current += c;
    }
  }
  if (!current.empty()) {
    lines.push_back(current);
  }
  return lines;
}

std::optional<std::vector<std::string>> readFileLines(const std::filesystem::path &path,
                                                      FileRead::Status *status) {
  const FileRead file = readWholeFile(path);
  if (status) {
    *status = file.status;
  }
  // On every failure status the result is nullopt; the status, when it is asked for, says which
  // failure it was.
  if (!file) {
    return std::nullopt;
  }
  return splitLines(file.bytes);
}

std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path &path) {
  auto lines = readFileLines(path);
  if (lines) {
    for (std::string &line : *lines) {
      // Lines are split on the raw bytes first, and only then is each one converted from CP1251 to
      // UTF-8.
      line = cp1251ToUtf8(line);
    }
  }
  return lines;
}

} // namespace platform
