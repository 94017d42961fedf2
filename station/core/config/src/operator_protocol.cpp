#include "station/operator_protocol.h"

#include "station/strformat.h"
#include "station/work_log.h"

#include <system_error>

namespace station {

std::string OperatorProtocol::header(std::string_view stationLocation, unsigned stationIndex) {
  return std::string(kStationTitle) + strprintf("\nПРОТОКОЛ РАБОТЫ\n\nСт. %s (%05u)\n",
                                                std::string(stationLocation).c_str(), stationIndex);
}

void OperatorProtocol::reportUnavailable(const char *what) {
  // Protocol writes go on silently without a file; the maintainer learns of
  // it once per failure from the work log.
  log_.writef("*Operator protocol %s: \"%s\"", what, path_.c_str());
}

void OperatorProtocol::create(const std::filesystem::path &path, std::string_view stationLocation,
                              unsigned stationIndex) {
  file_.close();
  path_ = path;
  if (!file_.open(path_, platform::OpenMode::Truncate)) {
    reportUnavailable("cannot be created");
    return;
  }
  file_.write(header(stationLocation, stationIndex));
}

void OperatorProtocol::write(std::string_view text) {
  if (file_.isOpen()) {
    file_.write(text);
  }
}

void OperatorProtocol::moveTo(const std::filesystem::path &newPath) {
  file_.close();
  const std::filesystem::path oldPath = path_;
  std::error_code ec;
  std::filesystem::rename(oldPath, newPath, ec);
  if (ec) {
    // A move across file systems (archive on another disk) needs a copy.
    ec.clear();
    if (std::filesystem::copy_file(oldPath, newPath, std::filesystem::copy_options::overwrite_existing, ec)) {
      std::filesystem::remove(oldPath, ec);
      ec.clear();
    } else {
      std::error_code ignored;
      std::filesystem::remove(newPath, ignored); // what a failed copy may have left
      ec = ec ? ec : std::make_error_code(std::errc::io_error);
    }
  }
  if (ec) {
    // Neither moved nor copied: the run's protocol stays where it is and
    // goes on there, rather than being split over two files.
    path_ = newPath;
    reportUnavailable("cannot be moved");
    path_ = oldPath;
  } else {
    path_ = newPath;
  }
  if (!file_.open(path_, platform::OpenMode::AppendExisting)) {
    reportUnavailable("cannot be reopened");
  }
}

void OperatorProtocol::close() {
  file_.close();
}

} // namespace station
