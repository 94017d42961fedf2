/*
 * Appends time-stamped lines to the work log. open writes a header and an opening line, close
 * writes the closing line, and write drops lines while the file is closed.
 */
#include "station/work_log.h"

#include "station/strformat.h"

#include <cstdarg>

namespace station {

WorkLog::~WorkLog() {
  close();
}

bool WorkLog::open(const std::filesystem::path &fileName) {
  // DenyWrite keeps another process from writing the file, so a failure here can mean a second
  // copy of the program is running.
  if (!file_.open(fileName, platform::OpenMode::Append, platform::Share::DenyWrite)) {
    return false;
  }
  file_.write(std::string("\n***") + kStationTitle + "***\n");
  write("Application started, log opened");
  return true;
}

std::string WorkLog::formatLine(std::time_t when, std::string_view message) {
  std::tm local{};
  localtime_r(&when, &local);
  std::string line = strftimeString("%m/%d/%y %H:%M:%S", local);
  line += ' ';
  line += message;
  return line;
}

void WorkLog::write(std::string_view message) {
  if (!file_.isOpen()) {
    return;
  }
  // An injected clock sets the time stamps when one was given; otherwise the system time is used.
  const std::time_t now = clock_ ? clock_() : std::time(nullptr);
  file_.write(formatLine(now, message) + "\n");
}

void WorkLog::writef(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vstrprintf(format, args);
  va_end(args);
  write(text);
}

void WorkLog::close() {
  // The check keeps a close() followed by the destructor from writing the closing line twice.
  if (file_.isOpen()) {
    write("Application ended, log closed");
    file_.close();
  }
}

} // namespace station
