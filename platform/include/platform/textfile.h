#pragma once
// The C text-mode file layer: "\n" becomes "\r\n", text goes to disk in CP1251,
// and every write reaches the file before write() returns.
#include "platform/readfile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class OpenMode {
  Append,         // create if missing, keep contents, write at the end
  Truncate,       // create or truncate
  AppendExisting, // open only an existing file, write at the end
};

enum class Share {
  DenyNone,
  DenyWrite, // an exclusive flock: a second writer asking for it is refused
};

class TextFileWriter {
public:
  TextFileWriter() = default;
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter &) = delete;
  TextFileWriter &operator=(const TextFileWriter &) = delete;
  TextFileWriter(TextFileWriter &&other) noexcept;
  TextFileWriter &operator=(TextFileWriter &&other) noexcept;

  // False when the file cannot be opened or its lock is held by someone else.
  bool open(const std::filesystem::path &path, OpenMode mode, Share share = Share::DenyNone);
  bool isOpen() const { return fd_ >= 0; }
  // The open file's descriptor (-1 when closed), for writers that must take
  // no lock and allocate nothing, such as a fault report.
  int descriptor() const { return fd_; }
  // Converts UTF-8 text to CP1251 and line ends to CRLF; returns false on a failed write.
  bool write(std::string_view utf8);
  // Writes bytes unchanged (already in their file form).
  bool writeRaw(std::string_view bytes);
  void close();

private:
  int fd_ = -1;
};

// Converts UTF-8 text to the file form (CP1251, CRLF).
std::string toTextFileForm(std::string_view utf8);

// A file's lines as stored (no code page conversion); any of CRLF, LF or CR
// ends a line. Empty when the file cannot be read or is larger than
// kMaxInputFileSize; *status (when given) then tells which.
std::optional<std::vector<std::string>> readFileLines(const std::filesystem::path &path,
                                                      FileRead::Status *status = nullptr);

// Reads a CP1251 text file as UTF-8 lines, split as readFileLines does.
std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path &path);
// Splits already decoded text into lines the same way.
std::vector<std::string> splitLines(std::string_view text);

} // namespace platform
