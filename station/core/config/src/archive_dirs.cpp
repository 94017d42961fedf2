/*
 * Builds the archive's per-month directory. archiveSubdirs turns a broken-down time into a "/YYYY"
 * part and a "/MonthName" part, and prepareArchiveMonthDirectory creates the year level and then
 * the month level under the root before returning the joined path.
 */
#include "station/archive_dirs.h"

#include "station/strformat.h"

#include <filesystem>

namespace station {

ArchiveSubdirs archiveSubdirs(const std::tm &t) {
  static const char *const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  // An out-of-range month falls back to January rather than indexing past the table.
  const int m = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
  return {strprintf("/%04d", t.tm_year + 1900), std::string("/") + kMonths[m]};
}

std::string prepareArchiveMonthDirectory(const std::string &root, const std::tm &localTime) {
  const ArchiveSubdirs sub = archiveSubdirs(localTime);
  const std::string base = root.empty() ? std::string(".") : root;
  // Creation errors, including "already exists", are ignored. The path is returned whether or not
  // the directories could be made.
  std::error_code ec;
  std::filesystem::create_directory(base + sub.year, ec);
  std::filesystem::create_directory(base + sub.year + sub.month, ec);
  return base + sub.year + sub.month;
}

} // namespace station
