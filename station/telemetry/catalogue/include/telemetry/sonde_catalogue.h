#pragma once
// The radiosonde kinds the station knows, read once from sondes.ini.
#include <filesystem>
#include <string>
#include <vector>

namespace station {

class WorkLog;

struct SondeTypeEntry {
  std::string Name;             // at most 31 characters
  int32_t Type = 0;             // 0, 1 or 2 are acted upon; others count as 0
  std::string FMCode = "//";    // at most 3 characters
  std::string TlmProcessorName; // at most 255 characters
  bool operator==(const SondeTypeEntry &) const = default;
};

class CRuzSondes {
public:
  // Never fails: a missing or unreadable file gives an empty catalogue.
  CRuzSondes(const std::filesystem::path &fileName, WorkLog &log);
  // The same from the file's lines (already decoded).
  CRuzSondes(const std::vector<std::string> &lines, WorkLog &log);

  int count() const { return static_cast<int>(entries_.size()); }
  // Copies the entry into out; false (out untouched) when index is not valid.
  bool entry(int index, SondeTypeEntry &out) const;
  // The entry, or a fresh one when the index is not valid: callers that do not
  // check the lookup never see stale data.
  SondeTypeEntry entryOrFresh(int index) const;
  // Training mode points a kind's radar server at the simulator for this run
  // only; the file is not touched. False when index is not valid.
  bool setServerCommand(int index, std::string command);

private:
  std::vector<SondeTypeEntry> entries_;
};

} // namespace station
