#pragma once
// Numbers and dates as they go into files, logs, telegrams and wire frames:
// always in the "C" conventions (a decimal point, English month names),
// whatever locale the desktop environment or the GUI toolkit has given the
// process. Operator-facing texts are not affected.
#include <cstdarg>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// printf formatting in the "C" locale.
std::string vformatC(const char *format, va_list args);
std::string formatC(const char *format, ...) __attribute__((format(printf, 1, 2)));

// strftime in the "C" locale (the templates used are short).
std::string strftimeC(const char *format, const std::tm &time);

// The number at the start of text, read as a stream or the C library reads
// one in the "C" locale: an optional sign, then digits with an optional point
// and exponent; the first character that does not fit ends it. No blanks
// before it, no "inf", "nan" or hexadecimal forms, nothing out of range.
// *used gets the characters taken.
std::optional<double> leadingNumberC(std::string_view text, std::size_t *used = nullptr);

// The whole text as a decimal number ("12.5", "-3e2", "+7"); blanks around it
// are allowed, a decimal comma, "inf" and "nan" are not.
std::optional<double> parseDoubleC(std::string_view text);

// Sets LC_NUMERIC and LC_TIME of the process back to "C". The GUI toolkit
// takes the whole locale from the environment when its application object is
// created; every program calls this right after that.
void pinNumericAndTimeLocale();

} // namespace platform
