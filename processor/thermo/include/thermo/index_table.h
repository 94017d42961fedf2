#pragma once
// The index table as scripts read it: one "name value unit" line per index,
// numbers with a decimal point whatever the locale, "missing" where a value
// cannot be given.
#include "thermo/indices.h"

#include <string>
#include <vector>

namespace thermo {

struct IndexRow {
  std::string name;
  std::string value; // the number as written, or "missing"
  std::string unit;
};

std::vector<IndexRow> indexRows(const StabilityIndices &indices);
// The rows as lines without line ends.
std::vector<std::string> indexTableLines(const StabilityIndices &indices);

// v with `decimals` digits after the point ("C" conventions), or "missing".
std::string formatValue(double v, int decimals);

} // namespace thermo
