/*
 * Thin wrappers over platform's C-locale formatting, so output never follows the user's locale.
 */
#include "station/strformat.h"

#include "platform/c_locale.h"

namespace station {

std::string vstrprintf(const char *format, va_list args) {
  return platform::vformatC(format, args);
}

std::string strprintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  // The va_list is used once and then ended.
  std::string s = vstrprintf(format, args);
  va_end(args);
  return s;
}

std::string strftimeString(const char *format, const std::tm &time) {
  return platform::strftimeC(format, time);
}

} // namespace station
