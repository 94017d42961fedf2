// The two TAE-3 table layouts. Both are fixed-width after the height and
// pressure; a humidity of 100 overflows its field by one character and shifts
// the wind fields right, which the "0" test below detects.
#include "arcdata/readers.h"

#include "line_cursor.h"
#include "platform/c_locale.h"
#include "platform/codepage.h"
#include "read_errors.h"

#include <cctype>
#include <cstdio>

namespace arcdata {

using detail::LineCursor;

namespace {

constexpr std::size_t kTae3HeaderLines = 9;

// A fixed integer field of `rest` (0-based start); blanks give kMissing.
// Returns false when the field holds something that is not an integer.
bool intField(std::string_view rest, std::size_t start, std::size_t count, int &out, std::string &bad) {
  const std::string_view raw = start < rest.size() ? rest.substr(start, count) : std::string_view{};
  const std::string_view text = detail::trim(raw);
  if (text.empty()) {
    out = kMissing;
    return true;
  }
  const auto value = detail::parseLong(text);
  if (!value || *value < -1000000 || *value > 1000000) {
    bad = std::string(text);
    return false;
  }
  out = static_cast<int>(*value);
  return true;
}

// Reads the mark, height and pressure; the layouts differ only in the mark's width.
struct RowStart {
  std::string_view mark;
  std::optional<double> height;
  std::optional<double> pressure;
};

RowStart readRowStart(LineCursor &c, std::size_t markWidth) {
  RowStart s;
  s.mark = c.take(markWidth);
  s.height = c.number();
  if (s.height) {
    s.pressure = c.number();
  }
  return s;
}

// Completes a row from its start and temperature, appends it and moves the
// wind limit when the row has wind.
void append(Tae3Table &table, Tae3Row row, const RowStart &start, double temperature) {
  row.mark = platform::cp1251ToUtf8(detail::trim(start.mark));
  row.height = *start.height * 1000.0;
  row.pressure = *start.pressure;
  row.temperature = temperature;
  if (row.direction != 0 && row.speed != 0) {
    table.windLimit = static_cast<int>(table.rows.size());
  }
  table.rows.push_back(std::move(row));
}

} // namespace

Tae3Table readTae3(const std::vector<std::string> &lines) {
  Tae3Table table;
  const std::size_t last = detail::lastFilledLine(lines);
  for (std::size_t i = kTae3HeaderLines; i < lines.size(); ++i) {
    if (detail::trim(lines[i]).empty()) {
      continue;
    }
    LineCursor c(lines[i]);
    const RowStart start = readRowStart(c, 3);
    if (!start.pressure) {
      if (!detail::endsQuietly(c, i, last)) {
        table.error = "!!!" + detail::faultText(c, i);
      }
      break;
    }
    const std::string_view tField = c.take(6);
    const std::string_view rest = c.rest();
    if (detail::trim(tField).empty()) {
      continue;
    }
    Tae3Row row;
    const auto t = detail::parseDouble(detail::trim(tField));
    if (!t) {
      table.error = "!!!" + detail::notANumberText(detail::trim(tField), i);
      break;
    }
    const std::size_t f = rest.size() >= 4 && rest[3] == '0' ? 1 : 0;
    std::string bad;
    if (!intField(rest, f, 3 + f, row.humidity, bad) || !intField(rest, 3 + f, 4, row.direction, bad) ||
        !intField(rest, 7 + f, 5, row.speed, bad)) {
      table.error = "!!!" + detail::notANumberText(bad, i);
      break;
    }
    append(table, std::move(row), start, *t);
  }
  return table;
}

Tae3Table readOldTae3(const std::vector<std::string> &lines) {
  Tae3Table table;
  std::size_t first = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("TD") != std::string::npos) {
      first = i + 1;
      break;
    }
  }
  const std::size_t last = detail::lastFilledLine(lines);
  double height = 0; // the height of the row being read, for the operator's message
  auto fail = [&](const std::string &message) {
    table.error = "!!!" + message + ":" + platform::formatC("%5.2f", height) + " км";
  };
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (detail::trim(lines[i]).empty()) {
      continue;
    }
    LineCursor c(lines[i]);
    const RowStart start = readRowStart(c, 6);
    if (start.height) {
      height = *start.height;
    }
    if (!start.pressure) {
      if (!detail::endsQuietly(c, i, last)) {
        fail(detail::faultText(c, i));
      }
      break;
    }
    const std::string_view tField = c.take(7);
    const std::string_view rest = detail::trimRight(c.rest());
    if (detail::trim(tField).empty()) {
      continue;
    }
    Tae3Row row;
    const auto t = detail::parseDouble(detail::trim(tField));
    if (!t) {
      fail(detail::notANumberText(detail::trim(tField), i));
      break;
    }
    const std::size_t f = rest.size() >= 5 && rest[4] == '0' ? 1 : 0;
    std::string bad;
    if (!intField(rest, 2, 3, row.humidity, bad) || !intField(rest, 4 + f, 5, row.direction, bad) ||
        !intField(rest, 9 + f, 5, row.speed, bad)) {
      fail(detail::notANumberText(bad, i));
      break;
    }
    // A digit in column 23 means the speed ran into the next field and cannot be trusted.
    if ((rest.size() >= 23 && std::isdigit(static_cast<unsigned char>(rest[22]))) || row.speed > 300) {
      row.speed = kMissing;
    }
    append(table, std::move(row), start, *t);
  }
  return table;
}

} // namespace arcdata
