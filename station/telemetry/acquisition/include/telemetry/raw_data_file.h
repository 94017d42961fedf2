#pragma once
// The raw data file ".cd" of the acquisition thread: every range, telemetry
// and receiver reading as one line, each flushed as it is written. A line
// the disk refuses is held and goes out before the next (platform/row_file.h);
// the owner's thread takes the news of such faults with takeNews().
#include "platform/row_file.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace telemetry {

// Line texts; each starts with its line end, as the file always had.
std::string rangeLine(int seconds, uint16_t fine, uint16_t coarse, uint8_t status);
std::string telemetryLine(int seconds, uint16_t reference, uint16_t temperature1, uint16_t humidity,
                          uint16_t temperature2, uint8_t status);
// ReceiverType 0: at the end of each channel sweep.
std::string sweepLine(int seconds, int bestChannel, int channel, int channelSearch);
// ReceiverType 1 and 2: after each receiver poll.
std::string receiverLine(int seconds, uint8_t signalLevel, int bestChannel, int channel, int channelSearch);

class RawDataFile {
public:
  enum class Opened { Failed, Created, Appended };
  // Opens the file for appending, others denied writing. An existing file (a
  // second check-up in the same minute, a restart after a crash) is never
  // truncated: the new readings follow the earlier ones, and the result says
  // so. On Failed, writes have no effect.
  Opened open(const std::filesystem::path &path);
  // Appends one line; nothing happens once the file is closed.
  void write(const std::string &line);
  void close();
  // Gives the open file another name (the flight's, at the launch); the
  // readings go on into it. A file already there under that name is left
  // alone, and this one keeps its name. True when it has the name now.
  bool rename(const std::filesystem::path &path);
  bool isOpen() const;
  std::filesystem::path path() const;
  // How the last open went.
  Opened opened() const;
  // The file's write faults since the last call: one status when lines are
  // first refused, one when they are all written again, and one for lines
  // given up. Any thread; it never waits for a write under way.
  std::vector<platform::RowFileStatus> takeNews();

private:
  // After a write or the close (mutex_ held).
  void noteStatus(bool written);

  mutable std::mutex mutex_;
  platform::RowFile file_;
  bool faultTold_ = false;
  std::mutex newsMutex_;
  std::vector<platform::RowFileStatus> news_;
  std::filesystem::path path_;
  Opened opened_ = Opened::Failed;
};

} // namespace telemetry
