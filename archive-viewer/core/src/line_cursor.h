#pragma once
// Reads the fields of one text line the way the older tools did with C++
// streams: numbers skip leading blanks and end where the number ends,
// fixed-width fields take exactly their characters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace arcdata::detail {

// Why a field could not be read: the line ran out, or the text is no number.
enum class FieldFault { None, EndOfLine, NotANumber };

class LineCursor {
public:
  explicit LineCursor(std::string_view line) : line_(line) {}

  // A number as a stream reads it (blanks skipped, longest numeric prefix).
  std::optional<double> number();
  std::optional<long> integer();
  // The next n characters, fewer when the line is shorter.
  std::string_view take(std::size_t n);
  std::string_view rest();
  bool atEnd() const { return pos_ >= line_.size(); }

  FieldFault fault() const { return fault_; }
  // The text that was not a number, for the operator's message.
  const std::string &badText() const { return badText_; }

private:
  std::optional<std::string_view> numericToken(bool allowFraction);
  std::string_view line_;
  std::size_t pos_ = 0;
  FieldFault fault_ = FieldFault::None;
  std::string badText_;
};

std::string_view trim(std::string_view s);
std::string_view trimRight(std::string_view s);
// The whole text (already trimmed) as a number; nullopt when it is not one.
std::optional<double> parseDouble(std::string_view s);
std::optional<long> parseLong(std::string_view s);

} // namespace arcdata::detail
