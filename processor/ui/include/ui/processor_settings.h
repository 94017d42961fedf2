#pragma once
// The processor's own settings: one key under the current user's hive holding
// the teletype line and the four KN-4 header texts.
#include "platform/registry.h"

#include <memory>
#include <string>
#include <string_view>

namespace zuf {

// The key is kept as two parts and joined when used.
inline constexpr std::string_view kProcessorKeyRoot = "\\SOFTWARE\\Tolmare Inc.\\DZN Control Center";
inline constexpr std::string_view kProcessorKeySub = "\\Initialization Data";

std::string processorKeyPath();
// Opens the key, creating it when missing; nullptr when the hive cannot be written.
std::unique_ptr<platform::registry::Key> openProcessorKey();

// List indices: port 0 = COM1, 1 = COM2; rate 0 = 50 bit/s, 1 = 100 bit/s.
struct TeletypeSettings {
  int port = 1;
  int rate = 0;
  bool operator==(const TeletypeSettings &) const = default;
};

// A value that is missing or not a valid index gives its fall-back (COM2, 50 bit/s).
TeletypeSettings loadTeletypeSettings();
bool storeTeletypeSettings(const TeletypeSettings &settings);

// The KN-4 header texts "KN4PartAHeaderEdit" … "KN4PartDHeaderEdit"; lines
// are separated by CRLF as an edit box hands its text over. Missing: empty.
std::string headerValueName(int part); // part 0..3 = A..D
std::string loadHeaderText(int part);
bool storeHeaderText(int part, std::string_view text);

} // namespace zuf
