#include "read_errors.h"

#include "platform/codepage.h"

namespace arcdata::detail {

std::string notANumberText(std::string_view text, std::size_t index) {
  // A damaged file can hold a "number" megabytes long; its start is enough.
  constexpr std::size_t kShown = 40;
  const std::string shown =
      platform::cp1251ToUtf8(text.substr(0, kShown)) + (text.size() > kShown ? "…" : "");
  return "строка " + std::to_string(index + 1) + ": \"" + shown + "\" не является числом";
}

std::string faultText(const LineCursor &cursor, std::size_t index) {
  if (cursor.fault() == FieldFault::NotANumber) {
    return notANumberText(cursor.badText(), index);
  }
  return "строка " + std::to_string(index + 1) + ": не хватает данных";
}

std::size_t lastFilledLine(const std::vector<std::string> &lines) {
  for (std::size_t i = lines.size(); i > 0; --i) {
    if (!trim(lines[i - 1]).empty()) {
      return i - 1;
    }
  }
  return 0;
}

bool endsQuietly(const LineCursor &cursor, std::size_t index, std::size_t lastFilled) {
  return cursor.fault() == FieldFault::EndOfLine && index == lastFilled;
}

} // namespace arcdata::detail
