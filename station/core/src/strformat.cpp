#include "station/strformat.h"

#include <cstdio>
#include <vector>

namespace station {

std::string vstrprintf(const char *format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) {
    return {};
  }
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string strprintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = vstrprintf(format, args);
  va_end(args);
  return s;
}

std::string strftimeString(const char *format, const std::tm &time) {
  char buf[256];
  const std::size_t n = std::strftime(buf, sizeof buf, format, &time);
  return std::string(buf, n);
}

} // namespace station
