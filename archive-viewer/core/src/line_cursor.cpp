#include "line_cursor.h"

#include "platform/c_locale.h"

#include <cctype>
#include <charconv>

namespace arcdata::detail {

namespace {
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the numeric prefix of s (sign, digits, fraction, exponent), 0 when
// s does not start with a number.
std::size_t numericPrefix(std::string_view s, bool allowFraction) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    ++i;
  }
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) {
    ++i;
    ++digits;
  }
  if (allowFraction && i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) {
    return 0;
  }
  if (allowFraction && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      ++j;
    }
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) {
        ++j;
      }
      i = j;
    }
  }
  return i;
}

template <class T> std::optional<T> convert(std::string_view s) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
  }
  T value{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  return value;
}
} // namespace

std::string_view trim(std::string_view s) {
  while (!s.empty() && (isBlank(s.front()) || s.front() == '\0')) {
    s.remove_prefix(1);
  }
  return trimRight(s);
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\0')) {
    s.remove_suffix(1);
  }
  return s;
}

std::optional<double> parseDouble(std::string_view s) {
  std::size_t used = 0;
  const auto value = platform::leadingNumberC(s, &used);
  return value && used == s.size() ? value : std::nullopt;
}

std::optional<long> parseLong(std::string_view s) {
  if (s.empty() || numericPrefix(s, false) != s.size()) {
    return std::nullopt;
  }
  return convert<long>(s);
}

std::optional<std::string_view> LineCursor::numericToken(bool allowFraction) {
  while (pos_ < line_.size() && isBlank(line_[pos_])) {
    ++pos_;
  }
  if (pos_ >= line_.size()) {
    fault_ = FieldFault::EndOfLine;
    return std::nullopt;
  }
  const std::string_view tail = line_.substr(pos_);
  const std::size_t n = numericPrefix(tail, allowFraction);
  if (n == 0) {
    fault_ = FieldFault::NotANumber;
    std::size_t end = 0;
    while (end < tail.size() && !isBlank(tail[end])) {
      ++end;
    }
    badText_ = std::string(tail.substr(0, end));
    return std::nullopt;
  }
  pos_ += n;
  return tail.substr(0, n);
}

std::optional<double> LineCursor::number() {
  const auto token = numericToken(true);
  if (!token) {
    return std::nullopt;
  }
  auto value = convert<double>(*token);
  if (!value) {
    fault_ = FieldFault::NotANumber;
    badText_ = std::string(*token);
  }
  return value;
}

std::optional<long> LineCursor::integer() {
  const std::size_t start = pos_;
  const auto token = numericToken(false);
  if (!token) {
    return std::nullopt;
  }
  // "2.5" or "12ab" is no integer, not 2 followed by rubbish.
  if (pos_ < line_.size() && !isBlank(line_[pos_])) {
    std::size_t end = pos_;
    while (end < line_.size() && !isBlank(line_[end])) {
      ++end;
    }
    fault_ = FieldFault::NotANumber;
    badText_ = std::string(trim(line_.substr(start, end - start)));
    return std::nullopt;
  }
  auto value = convert<long>(*token);
  if (!value) {
    fault_ = FieldFault::NotANumber;
    badText_ = std::string(*token);
  }
  return value;
}

std::string_view LineCursor::take(std::size_t n) {
  const std::size_t start = pos_ < line_.size() ? pos_ : line_.size();
  const std::string_view s = line_.substr(start, n);
  pos_ = start + s.size();
  return s;
}

std::string_view LineCursor::rest() {
  return take(std::string_view::npos);
}

} // namespace arcdata::detail
