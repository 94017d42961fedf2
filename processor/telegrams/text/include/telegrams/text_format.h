#pragma once
// Number formatting of the processor's plain-text products (the TAE-3 table,
// the raw-data and ground-layer telegrams), with the conventions of the format
// routine those products were first written with, which differ from printf:
//  - a width pads with blanks only; a leading 0 in the width ("%03.0f") is
//    just part of the width and never pads with zeros;
//  - "%.2d" gives an integer of at least two digits with leading zeros;
//  - "%f" rounds half away from zero on the decimal digits (2.5 → "3",
//    0.25 → "0.3"), and a value that rounds to zero prints without a sign;
//  - "%f" without a precision has two decimals;
//  - "%%" is a percent sign.
// Widths count characters, not bytes, so Cyrillic text pads like Latin text.
#include <initializer_list>
#include <string>
#include <string_view>

namespace zuf {

// One argument of formatText: an integer, a real number or a text.
class FormatArg {
public:
  enum class Kind { Integer, Real, Text };
  FormatArg(int v) : kind_(Kind::Integer), integer_(v) {}
  FormatArg(long v) : kind_(Kind::Integer), integer_(v) {}
  FormatArg(long long v) : kind_(Kind::Integer), integer_(v) {}
  FormatArg(float v) : kind_(Kind::Real), real_(v) {}
  FormatArg(double v) : kind_(Kind::Real), real_(v) {}
  FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const char *v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const std::string &v) : kind_(Kind::Text), text_(v) {}

  Kind kind() const { return kind_; }
  long long integer() const { return integer_; }
  double real() const { return real_; }
  std::string_view text() const { return text_; }

private:
  Kind kind_;
  long long integer_ = 0;
  double real_ = 0;
  std::string_view text_;
};

// Formats by a pattern of "%[-][width][.precision]type" with the types d, f, s,
// c and "%%". A pattern that does not fit its arguments (too few, a real for
// "%d", an unknown type) is a programming error: std::invalid_argument.
std::string formatText(std::string_view pattern, std::initializer_list<FormatArg> args);

// The value rounded half away from zero to a whole number and printed with at
// least as many digits as the digit pattern has zeros ("000": 5.4 → "005").
std::string formatDigits(double value, std::string_view zeros);

} // namespace zuf
