#pragma once
// Parsing and writing of the registry editor's export text. A hive is kept
// line by line: what is written back is what was read, with only the values
// that were set in between replaced or added. Comments, blank lines, malformed
// values and anything else not understood stay where they stood.
#include "platform/registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::registry::format {

// One logical line of a section (a hex value may run over several physical ones).
struct Item {
  enum class Kind { Value, Deletion, Other };
  Kind kind = Kind::Other;
  std::string name;     // Value and Deletion; "" is the key's default value
  Value value;          // Value
  std::string text;     // the line as it stood
  bool changed = false; // set since reading: written from name and value
};

// A "[path]" header and the lines up to the next header. A path may have
// several sections; together they make the key, later lines winning.
struct Section {
  std::string path;       // full path including the hive root; empty for the lines before the first header
  std::string header;     // the header line as it stood; empty for a section made by code
  bool understood = true; // false for "[-...]" and broken headers: their lines are only kept
  std::vector<Item> items;
};

struct Document {
  std::vector<Section> sections; // sections[0] holds the lines before the first header

  // The key's value of that name as a reader sees it (the last word on it).
  const Value *find(std::string_view path, std::string_view name) const;
  bool hasKey(std::string_view path) const;
  // Sets the value in place of its effective line, or adds a line to the
  // key's last section; a key without any section gets one at the end.
  void set(std::string_view path, std::string_view name, const Value &value);
  void addKey(std::string_view path);
  // The values of one key in the order a reader meets them (for tests and the fuzzer).
  std::vector<std::pair<std::string, Value>> values(std::string_view path) const;
};

// Accepts UTF-8 (with or without BOM), UTF-16LE with BOM, and REGEDIT4 (CP1251).
Document parse(std::string_view bytes);
// Writes the 5.00 form in UTF-8 with CRLF line ends.
std::string serialize(const Document &doc);

bool equalsIgnoreCase(std::string_view a, std::string_view b);

} // namespace platform::registry::format
