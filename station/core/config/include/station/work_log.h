#pragma once
// The station's work log: a time-stamped technical journal appended across
// runs. Its exclusive lock is also what keeps a second copy of the station
// program from starting.
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/textfile.h"

namespace station {

// Caption and header text of the station program.
inline constexpr const char *kStationTitle = "Аэрологический радиолокационный комплекс ОРЛЕНД-М (v.2.13)";

class WorkLog {
public:
  using Clock = std::function<std::time_t()>;

  WorkLog() = default;
  explicit WorkLog(Clock clock) : clock_(std::move(clock)) {}
  ~WorkLog();
  WorkLog(const WorkLog &) = delete;
  WorkLog &operator=(const WorkLog &) = delete;

  // Opens (or creates) the file for appending, writes the header and the
  // opening line. False when the file cannot be opened or another process
  // holds it.
  bool open(const std::filesystem::path &fileName);
  // One line: "MM/DD/YY HH:MM:SS message".
  void write(std::string_view message);
  // printf-style convenience for the many formatted lines.
  void writef(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the closing line and closes the file.
  void close();
  bool isOpen() const { return file_.isOpen(); }

  // The line as it is written, without the line end.
  static std::string formatLine(std::time_t when, std::string_view message);

private:
  Clock clock_;
  platform::TextFileWriter file_;
};

} // namespace station
