/*
 * Parses and range-checks typed settings text. Either it returns a refusal sentence, or it fills
 * the FieldValue member that matches the rule's kind. Only spaces and tabs may surround a value.
 */
#include "settings_fields.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace station {

namespace {

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && blank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

std::optional<double> wholeNumber(std::string_view s) {
  s = trimmed(s);
  // from_chars does not accept a leading plus, so it is stripped by hand. The check after it
  // refuses "+-5", which from_chars would otherwise read as a negative number.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') {
      return std::nullopt;
    }
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The value is kept in single precision.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(static_cast<float>(v))) {
    return std::nullopt;
  }
  return v;
}

std::optional<int64_t> wholeInteger(std::string_view s, bool allowMinus) {
  s = trimmed(s);
  bool negative = false;
  // The unsigned parse takes no sign, so the sign is handled here. Unsigned fields accept only
  // "+".
  if (!s.empty() && (s.front() == '+' || (allowMinus && s.front() == '-'))) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  if (allowMinus) {
    // A negative value may reach one past the positive limit, so "-2147483648" passes while
    // "2147483648" is refused.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int32_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int32_t>::max());
    if (v > limit) {
      return std::nullopt;
    }
    return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  }
  // Unsigned fields accept up to 4294967295.
  if (v > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int64_t>(v);
}

std::string between(const char *what, const std::string &min, const std::string &max) {
  return std::string("Enter ") + what + " between " + min + " and " + max + ".";
}

} // namespace

std::string numberFieldText(double value) {
  char buf[32];
  // Six significant digits: 0.1f widened to double shows as "0.1", and 1234567 shows as
  // "1.23457e+06".
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

std::optional<std::string> checkField(const FieldRule &rule, std::string_view text, FieldValue &out) {
  switch (rule.kind) {
  case FieldKind::Text:
    out.text = std::string(text);
    return std::nullopt;
  case FieldKind::Number: {
    const auto v = wholeNumber(text);
    if (!v) {
      return "Enter a number.";
    }
    // Compared as the stored single-precision value.
    const double stored = static_cast<float>(*v);
    if (rule.ranged && (stored < static_cast<float>(rule.min) || stored > static_cast<float>(rule.max))) {
      return between("a number", numberFieldText(rule.min), numberFieldText(rule.max));
    }
    out.number = *v;
    return std::nullopt;
  }
  case FieldKind::Integer:
  case FieldKind::Unsigned: {
    const bool isSigned = rule.kind == FieldKind::Integer;
    const auto v = wholeInteger(text, isSigned);
    if (!v) {
      return isSigned ? "Enter an integer." : "Enter a positive integer.";
    }
    // The bounds are truncated to integers before the comparison.
    if (rule.ranged && (*v < int64_t(rule.min) || *v > int64_t(rule.max))) {
      return between("an integer", std::to_string(int64_t(rule.min)), std::to_string(int64_t(rule.max)));
    }
    out.integer = *v;
    return std::nullopt;
  }
  }
  return std::nullopt;
}

} // namespace station
