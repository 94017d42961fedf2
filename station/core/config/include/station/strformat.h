#pragma once
// printf formatting into a std::string: the station's log and file lines are
// specified as C format templates and must come out byte for byte the same,
// with a decimal point whatever the user's locale.
#include <cstdarg>
#include <ctime>
#include <string>

namespace station {
std::string vstrprintf(const char *format, va_list args);
std::string strprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// strftime into a std::string in the "C" locale (the templates used here are short).
std::string strftimeString(const char *format, const std::tm &time);
} // namespace station
