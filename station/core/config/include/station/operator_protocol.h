#pragma once
// The operator protocol: the official record of one run, kept in the archive
// month directory and moved to each launched flight's ".prot" file.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/textfile.h"

namespace station {

class WorkLog;

class OperatorProtocol {
public:
  explicit OperatorProtocol(WorkLog &log) : log_(log) {}

  // Creates or truncates the file and writes the header with the station
  // name and its five-digit index.
  void create(const std::filesystem::path &path, std::string_view stationLocation, unsigned stationIndex);
  // Appends text unchanged (UTF-8 in, CP1251 and CRLF on disk).
  void write(std::string_view text);
  // Closes the file, moves it to newPath and reopens it there at its end.
  // When it can be neither renamed nor copied there, it stays (and is
  // reopened) where it was, and the work log says so.
  void moveTo(const std::filesystem::path &newPath);
  void close();

  const std::filesystem::path &path() const { return path_; }
  bool isOpen() const { return file_.isOpen(); }

  // The header as written at creation.
  static std::string header(std::string_view stationLocation, unsigned stationIndex);

private:
  void reportUnavailable(const char *what);

  WorkLog &log_;
  platform::TextFileWriter file_;
  std::filesystem::path path_;
};

} // namespace station
