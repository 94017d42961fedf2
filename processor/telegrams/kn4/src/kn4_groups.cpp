#include "telegrams/kn4_groups.h"

#include "telegrams/launch_time.h"

#include "engine/missing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zuf::kn4 {

namespace {

// |x| in tenths, rounded half away from zero.
long long tenths(double x) {
  return static_cast<long long>(std::floor(std::fabs(x) * 10 + 0.5));
}

std::string format(const char *pattern, long long a) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, pattern, a);
  return buffer;
}

} // namespace

long long roundR(double x) {
  const long long t = tenths(x);
  long long r = (t + 5) / 10;
  if (t % 10 == 5 && r % 2 != 0) {
    --r;
  }
  return x < 0 ? -r : r;
}

std::string codePPhhh(double p, double h) {
  const long long pr = roundR(p);
  const std::string pp = format("%02lld", pr >= 100 ? (pr / 10) % 100 : pr);
  if (!isValid(h)) {
    return pp + "///";
  }
  long long hhh = 0;
  if (p >= 700) {
    hhh = roundR(h);
    if (hhh < 0) {
      hhh = 500 - hhh;
    }
  } else {
    hhh = roundR(h / 10);
  }
  return pp + format("%03lld", ((hhh % 1000) + 1000) % 1000);
}

std::string codeNnPPP(int n, double p) {
  const std::string nn(2, static_cast<char>('0' + n % 10));
  if (!isValid(p)) {
    return nn + "///";
  }
  const long long ppp = tenths(p) >= 1000 ? roundR(p) % 1000 : tenths(p);
  return nn + format("%03lld", ppp);
}

std::string codeTTTDD(double t, double d) {
  if (!isValid(t) && !isValid(d)) {
    return "/////";
  }
  std::string ttt = "///";
  if (isValid(t)) {
    const long long tt = tenths(t);
    const long long digit = tt % 10;
    ttt = format("%03lld", 10 * (tt / 10) + (digit - digit % 2) + (t < 0 ? 1 : 0));
  }
  std::string dd = "//";
  if (isValid(d)) {
    const long long r = roundR(d);
    if (r >= 6 && r <= 49) {
      dd = format("%02lld", r + 50);
    } else if (r < 6) {
      dd = tenths(d) >= 50 ? "50" : format("%02lld", tenths(d));
    }
  }
  return ttt + dd;
}

std::string codeDddff(double direction, double speed) {
  if (isValid(speed) && std::llround(speed) == 0) {
    return "00000";
  }
  std::string dd = "//";
  long long u = 0;
  if (isValid(direction)) {
    const long long d = std::llround(direction);
    u = d % 10;
    long long tens = d / 10 + (u >= 8 ? 1 : 0);
    if (tens == 0 && u < 3) {
      tens = 36;
    }
    dd = format("%02lld", tens);
  }
  if (!isValid(speed)) {
    return dd + "///";
  }
  const long long fff = std::llround(speed) + (isValid(direction) && u >= 3 && u <= 7 ? 500 : 0);
  return dd + format("%03lld", fff);
}

std::string codeShear(double below, double above) {
  auto part = [](double v) {
    return isValid(v) ? format("%02lld", static_cast<long long>(std::trunc(v)) % 100) : std::string("//");
  };
  return "4" + part(below) + part(above);
}

ObservationTime observationTime(int year, int month, int day, int hour, int minute) {
  FlightInfo info;
  info.startYear = year;
  info.startMonth = month;
  info.startDay = day;
  info.startHour = hour;
  info.startMinute = minute;
  const CivilTime t = zuf::observationTime(info);
  return {t.day, t.hour};
}

std::string expandHeaderLine(const std::string &line, const ObservationTime &when) {
  static const std::string tag = "<ДАТА>";
  const auto at = line.find(tag);
  if (at == std::string::npos) {
    return line;
  }
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d%02d00", when.day, when.hour);
  return line.substr(0, at) + stamp + line.substr(at + tag.size());
}

} // namespace zuf::kn4
