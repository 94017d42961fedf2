#include "telegrams/text_format.h"

#include "platform/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zuf {

namespace {

std::string pad(std::string body, std::size_t width, bool left) {
  const std::size_t n = platform::utf8Length(body);
  if (n >= width) {
    return body;
  }
  const std::string blanks(width - n, ' ');
  return left ? body + blanks : blanks + body;
}

// |value| with the given number of decimals, rounded half away from zero on its
// 18 leading significant digits; negative tells whether a minus belongs in front
// (false when the rounded value is zero).
std::string fixedMagnitude(double value, int decimals, bool &negative) {
  negative = false;
  if (decimals < 0) {
    decimals = 0;
  }
  // 18 significant digits, d.ddddddddddddddddde±x, then decimal rounding on them.
  char buf[40];
  const auto written =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
  *written.ptr = '\0';
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 17);
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  // Digits of the result: those before the decimal point plus the decimals.
  const long kept = static_cast<long>(exponent) + 1 + decimals;
  std::string result; // all digits of round(|value| × 10^decimals)
  if (kept < 0) {
    result = "0";
  } else {
    const std::size_t k = static_cast<std::size_t>(kept);
    if (k >= digits.size()) {
      result = digits + std::string(k - digits.size(), '0');
    } else {
      result = digits.substr(0, k);
      if (digits[k] >= '5') {
        std::size_t i = result.size();
        while (i > 0 && result[i - 1] == '9') {
          result[--i] = '0';
        }
        if (i == 0) {
          result.insert(0, 1, '1');
        } else {
          ++result[i - 1];
        }
      }
      if (result.empty()) {
        result = "0";
      }
    }
  }
  const std::size_t firstNonZero = result.find_first_not_of('0');
  negative = value < 0 && firstNonZero != std::string::npos;
  // Strip leading zeros of the integer part, keep one.
  result.erase(0, std::min(firstNonZero == std::string::npos ? result.size() : firstNonZero, result.size()));
  const std::size_t width = static_cast<std::size_t>(decimals) + 1;
  if (result.size() < width) {
    result.insert(0, width - result.size(), '0');
  }
  if (decimals > 0) {
    result.insert(result.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  return result;
}

std::string integerText(long long v, int precision) {
  const unsigned long long magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
  std::string digits = std::to_string(magnitude);
  if (precision > 0 && digits.size() < static_cast<std::size_t>(precision)) {
    digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
  }
  return v < 0 ? "-" + digits : digits;
}

std::string realText(double v, int decimals) {
  if (!std::isfinite(v)) {
    return std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF");
  }
  bool negative = false;
  std::string body = fixedMagnitude(v, decimals, negative);
  return negative ? "-" + body : body;
}

[[noreturn]] void badPattern(std::string_view pattern, const char *why) {
  throw std::invalid_argument("formatText(\"" + std::string(pattern) + "\"): " + why);
}

} // namespace

std::string formatText(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  auto next = args.begin();
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i < pattern.size() && pattern[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool left = false;
    if (i < pattern.size() && pattern[i] == '-') {
      left = true;
      ++i;
    }
    std::size_t width = 0;
    while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
      width = width * 10 + static_cast<std::size_t>(pattern[i++] - '0');
    }
    int precision = -1;
    if (i < pattern.size() && pattern[i] == '.') {
      ++i;
      precision = 0;
      while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
        precision = precision * 10 + (pattern[i++] - '0');
      }
    }
    if (i >= pattern.size()) {
      badPattern(pattern, "incomplete conversion");
    }
    const char type = pattern[i++];
    if (next == args.end()) {
      badPattern(pattern, "too few arguments");
    }
    const FormatArg &arg = *next++;
    std::string body;
    switch (type) {
    case 'd':
      if (arg.kind() != FormatArg::Kind::Integer) {
        badPattern(pattern, "%d needs an integer");
      }
      body = integerText(arg.integer(), precision);
      break;
    case 'f':
      if (arg.kind() == FormatArg::Kind::Text) {
        badPattern(pattern, "%f needs a number");
      }
      body = realText(arg.kind() == FormatArg::Kind::Real ? arg.real() : static_cast<double>(arg.integer()),
                      precision < 0 ? 2 : precision);
      break;
    case 's':
      if (arg.kind() != FormatArg::Kind::Text) {
        badPattern(pattern, "%s needs a text");
      }
      body = std::string(arg.text());
      if (precision >= 0) {
        body = body.substr(0, platform::utf8Offset(body, static_cast<std::size_t>(precision)));
      }
      break;
    case 'c':
      if (arg.kind() == FormatArg::Kind::Integer) {
        body = std::string(1, static_cast<char>(arg.integer()));
      } else if (arg.kind() == FormatArg::Kind::Text) {
        body = std::string(arg.text());
      } else {
        badPattern(pattern, "%c needs a character");
      }
      break;
    default:
      badPattern(pattern, "unknown conversion");
    }
    out += pad(std::move(body), width, left);
  }
  return out;
}

std::string formatDigits(double value, std::string_view zeros) {
  if (zeros.empty() || zeros.find_first_not_of('0') != std::string_view::npos) {
    throw std::invalid_argument("formatDigits: a digit pattern is made of zeros");
  }
  if (!std::isfinite(value)) {
    return realText(value, 0);
  }
  bool negative = false;
  std::string digits = fixedMagnitude(value, 0, negative);
  if (digits.size() < zeros.size()) {
    digits.insert(0, zeros.size() - digits.size(), '0');
  }
  return negative ? "-" + digits : digits;
}

} // namespace zuf
