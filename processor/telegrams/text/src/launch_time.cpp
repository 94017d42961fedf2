#include "telegrams/launch_time.h"

#include "telegrams/text_format.h"

#include <chrono>
#include <cmath>

namespace zuf {

CivilTime launchTimePlus(const FlightInfo &info, double seconds) {
  using namespace std::chrono;
  const double whole = std::isfinite(seconds) ? std::trunc(seconds) : 0.0;
  // Within ±10^7 days any offset a flight can have fits comfortably.
  const long long offset = static_cast<long long>(std::fmax(-8.64e11, std::fmin(8.64e11, whole)));
  long long total = (static_cast<long long>(info.startHour) * 60 + info.startMinute) * 60 + offset;
  long long dayShift = total / 86400;
  total %= 86400;
  if (total < 0) {
    total += 86400;
    --dayShift;
  }
  CivilTime t{info.startYear,
              info.startMonth,
              info.startDay,
              static_cast<int>(total / 3600),
              static_cast<int>(total / 60 % 60),
              static_cast<int>(total % 60)};
  const year_month_day date{year{info.startYear}, month{static_cast<unsigned>(info.startMonth)},
                            day{static_cast<unsigned>(info.startDay)}};
  if (dayShift != 0 && date.ok()) {
    const year_month_day moved{sys_days{date} + days{dayShift}};
    t.year = static_cast<int>(moved.year());
    t.month = static_cast<int>(static_cast<unsigned>(moved.month()));
    t.day = static_cast<int>(static_cast<unsigned>(moved.day()));
  }
  return t;
}

CivilTime observationTime(const FlightInfo &info) {
  // A sonde released in the 45 minutes before a main synoptic hour (00, 06, 12,
  // 18) is that hour's sounding; any other launch counts for its nearest hour.
  CivilTime t = launchTimePlus(info, 45 * 60);
  if (!(t.hour % 6 == 0 && t.minute < 45)) {
    t = launchTimePlus(info, 30 * 60);
  }
  t.minute = 0;
  t.second = 0;
  return t;
}

std::string dayMonthYearTime(const CivilTime &t) {
  return formatText("%d.%d.%d %d:%.2d", {t.day, t.month, t.year, t.hour, t.minute});
}

} // namespace zuf
