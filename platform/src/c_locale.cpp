/*
 * Formats and parses numbers and times without regard to the process locale. vformatC switches
 * only the calling thread to a shared "C" locale while vsnprintf runs, measuring into a stack
 * buffer first and allocating only when the text does not fit. strftimeC hands the same locale
 * object straight to strftime_l. leadingNumberC and parseDoubleC read decimals with from_chars,
 * which never consults a locale, after checking the sign and first character themselves.
 */
#include "platform/c_locale.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace platform {

namespace {

locale_t cLocale() {
  // Created once and never freed: formatting may run on any thread until exit.
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Switches this thread (only) to the "C" locale for the object's life.
class ThreadInCLocale {
public:
  ThreadInCLocale() : previous_(::uselocale(cLocale())) {}
  ~ThreadInCLocale() { ::uselocale(previous_); }
  ThreadInCLocale(const ThreadInCLocale &) = delete;
  ThreadInCLocale &operator=(const ThreadInCLocale &) = delete;

private:
  locale_t previous_;
};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

std::string vformatC(const char *format, va_list args) {
  ThreadInCLocale c;
  char small[256];
  va_list copy;
  va_copy(copy, args);
  // vsnprintf uses up a va_list, so this first pass works on a copy and the original args stay
  // usable for the second pass.
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  // n is 0 for an empty result and negative on an encoding error; both give an empty string.
  if (n <= 0) {
    return {};
  }
  // Example: a 300-character result gives n = 300, which is not below 256, so a 301-byte buffer
  // (room for the terminator) is filled by the second call.
  if (static_cast<std::size_t>(n) < sizeof small) {
    return std::string(small, static_cast<std::size_t>(n));
  }
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string formatC(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = vformatC(format, args);
  va_end(args);
  return s;
}

std::string strftimeC(const char *format, const std::tm &time) {
  char buf[256];
  const std::size_t n = ::strftime_l(buf, sizeof buf, format, &time, cLocale());
  return std::string(buf, n);
}

std::optional<double> leadingNumberC(std::string_view text, std::size_t *used) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // from_chars takes a minus itself but never a plus, and it also reads
  // "inf" and "nan": only a digit or a point may follow the sign.
  if (i >= text.size() || !(text[i] == '.' || (text[i] >= '0' && text[i] <= '9'))) {
    return std::nullopt;
  }
  double value = 0;
  const char *first = text.data() + i;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc()) {
    return std::nullopt;
  }
  if (used) {
    *used = static_cast<std::size_t>(end - text.data());
  }
  // Example: "-1.5x" sets negative, i = 1; from_chars reads "1.5" and stops at 'x', so *used is 4
  // and the result is -1.5. "+inf" was already refused above.
  return negative ? -value : value;
}

std::optional<double> parseDoubleC(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  std::size_t used = 0;
  const auto value = leadingNumberC(text, &used);
  // used must reach the end of the trimmed text: " 2.5 " gives 2.5, while "2.5kg" and "" give
  // nullopt.
  if (!value || used != text.size()) {
    return std::nullopt;
  }
  return value;
}

void pinNumericAndTimeLocale() {
  // Unlike ThreadInCLocale, this changes the global locale, which every thread without its own
  // uselocale setting follows.
  std::setlocale(LC_NUMERIC, "C");
  std::setlocale(LC_TIME, "C");
}

} // namespace platform
