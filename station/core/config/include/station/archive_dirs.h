#pragma once
// The flight archive is split by year and month below its root.
#include <ctime>
#include <string>

namespace station {

struct ArchiveSubdirs {
  std::string year;  // "/2024"
  std::string month; // "/March" (English month name, whatever the locale)
};

ArchiveSubdirs archiveSubdirs(const std::tm &localTime);

// Creates root+year and root+year+month (failures are harmless: later opens in
// them fail and are reported there) and returns root+year+month. An empty root
// stands for the station directory (the working directory).
std::string prepareArchiveMonthDirectory(const std::string &root, const std::tm &localTime);

} // namespace station
