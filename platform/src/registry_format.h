#pragma once
// Parsing and writing of the registry editor's export text.
#include "platform/registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::registry::format {

struct NamedValue {
  std::string name; // "" is the key's default value
  Value value;
};

struct Section {
  std::string path; // full path including the hive root
  std::vector<NamedValue> values;
};

struct Document {
  std::vector<Section> sections;
};

// Accepts UTF-8 (with or without BOM), UTF-16LE with BOM, and REGEDIT4 (CP1251).
// Lines it does not understand are skipped.
Document parse(std::string_view bytes);
// Writes the 5.00 form in UTF-8 with CRLF line ends.
std::string serialize(const Document &doc);

bool equalsIgnoreCase(std::string_view a, std::string_view b);

} // namespace platform::registry::format
