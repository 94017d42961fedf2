#pragma once
// The telegram kinds of the processor's command line and how each one's
// creator and archive are made. Each family of creators registers its kinds
// here; the dispatcher of the window and the batch mode share the table.
#include "telegrams/telegramm_creator.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zuf {

class FlightDataCollector;
struct FlightInfo;

// The operator's header texts of the four KN-4 parts, one entry per line.
struct Kn4Headers {
  std::vector<std::string> a, b, c, d;
};

// What a pipeline is built from: the flight's file base, its samples as read and the KN-4 headers.
struct TelegramRun {
  std::filesystem::path base;
  const FlightDataCollector &collector;
  const Kn4Headers &headers;
};

struct TelegramKind {
  std::string name;  // the command-line word, compared exactly
  std::string title; // the step dialog's title without the date
  // Empty while the kind's creator is not part of the program.
  std::function<std::unique_ptr<TelegrammCreator>(const TelegramRun &)> makeCreator;
  // Stores what an operator accepting everything would store; false with a message on failure.
  // Empty while the kind's archivers are not part of the program.
  std::function<bool(const TelegramRun &, TelegrammCreator &, const std::vector<std::string> &lines,
                     std::string &error)>
      archive;
};

class TelegramKinds {
public:
  // Adds a kind at the end, or replaces the one of the same name in its place.
  void add(TelegramKind kind);
  const TelegramKind *find(std::string_view name) const;
  // For adding an archive or a creator to a registered kind.
  TelegramKind *find(std::string_view name);
  const std::vector<TelegramKind> &all() const { return kinds_; }

private:
  std::vector<TelegramKind> kinds_;
};

// The seven kinds in the dispatcher's order, with the creators this program has.
TelegramKinds standardTelegramKinds();
// Registers the three KN-4 kinds (parts A and B, C and D, all four).
void registerKn4Kinds(TelegramKinds &kinds);

// The launch date of the titles: year\month\day.month.year-hour.minute, without leading zeros.
std::string launchDateText(const FlightInfo &info);

// The registry key of the processor's own settings under the current user.
inline constexpr const char *kProcessorKey = "\\SOFTWARE\\Tolmare Inc.\\DZN Control Center";
inline constexpr const char *kProcessorSubKey = "\\Initialization Data";
// The four header texts as the header editor loads them (missing values give empty headers).
Kn4Headers loadKn4Headers();

} // namespace zuf
