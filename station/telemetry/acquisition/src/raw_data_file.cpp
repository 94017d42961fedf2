#include "telemetry/raw_data_file.h"

#include "station/strformat.h"

#include <utility>

namespace telemetry {

using station::strprintf;

std::string rangeLine(int seconds, uint16_t fine, uint16_t coarse, uint8_t status) {
  return strprintf("\nD\t%d\t%hu\t%hu\t%02hx", seconds, fine, coarse, (unsigned short)status);
}

std::string telemetryLine(int seconds, uint16_t reference, uint16_t temperature1, uint16_t humidity,
                          uint16_t temperature2, uint8_t status) {
  return strprintf("\nT\t%d\t%hu\t%hu\t%hu\t%hu\t%02hx", seconds, reference, temperature1, humidity,
                   temperature2, (unsigned short)status);
}

std::string sweepLine(int seconds, int bestChannel, int channel, int channelSearch) {
  return strprintf("\nF\t%d\t%hu\t%hu\t%02hx", seconds, (unsigned short)bestChannel, (unsigned short)channel,
                   (unsigned short)channelSearch);
}

std::string receiverLine(int seconds, uint8_t signalLevel, int bestChannel, int channel, int channelSearch) {
  return strprintf("\nF\t%d\t%hu\t%hu\t%hu\t%02hx", seconds, (unsigned short)signalLevel,
                   (unsigned short)bestChannel, (unsigned short)channel, (unsigned short)channelSearch);
}

RawDataFile::Opened RawDataFile::open(const std::filesystem::path &path) {
  std::lock_guard lock(mutex_);
  if (file_.held() > 0) {
    file_.close();
    noteStatus(false);
  }
  path_ = path;
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  if (!file_.open(path, platform::OpenMode::Append, platform::Share::DenyWrite)) {
    opened_ = Opened::Failed;
  } else {
    opened_ = existed ? Opened::Appended : Opened::Created;
  }
  return opened_;
}

RawDataFile::Opened RawDataFile::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

void RawDataFile::write(const std::string &line) {
  std::lock_guard lock(mutex_);
  if (file_.isOpen()) {
    noteStatus(file_.append(line));
  }
}

void RawDataFile::noteStatus(bool written) {
  if (written && !faultTold_) {
    return;
  }
  platform::RowFileStatus s = file_.takeStatus();
  const bool fault = s.error != 0;
  if (fault == faultTold_ && s.lost == 0) {
    return;
  }
  faultTold_ = fault;
  std::lock_guard lock(newsMutex_);
  news_.push_back(std::move(s));
}

std::vector<platform::RowFileStatus> RawDataFile::takeNews() {
  std::lock_guard lock(newsMutex_);
  return std::exchange(news_, {});
}

void RawDataFile::close() {
  std::lock_guard lock(mutex_);
  const bool held = file_.held() > 0;
  file_.close();
  if (held) {
    noteStatus(false);
  }
}

bool RawDataFile::rename(const std::filesystem::path &path) {
  std::lock_guard lock(mutex_);
  if (!file_.isOpen()) {
    return false;
  }
  if (path == path_) {
    return true;
  }
  std::error_code ec;
  if (std::filesystem::exists(path, ec) || ec) {
    return false;
  }
  // The descriptor stays valid: rows written next land under the new name.
  std::filesystem::rename(path_, path, ec);
  if (ec) {
    return false;
  }
  path_ = path;
  return true;
}

bool RawDataFile::isOpen() const {
  std::lock_guard lock(mutex_);
  return file_.isOpen();
}

std::filesystem::path RawDataFile::path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

} // namespace telemetry
