// The hive file reader must take any bytes; what it parses must survive a
// write and a second read unchanged.
#include "../platform/src/registry_format.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  namespace f = platform::registry::format;
  const f::Document doc = f::parse(std::string_view(reinterpret_cast<const char *>(data), size));
  const f::Document again = f::parse(f::serialize(doc));
  if (again.sections.size() != doc.sections.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < doc.sections.size(); ++i) {
    if (again.sections[i].values.size() != doc.sections[i].values.size()) {
      std::abort();
    }
    for (std::size_t k = 0; k < doc.sections[i].values.size(); ++k) {
      if (!(again.sections[i].values[k].value == doc.sections[i].values[k].value)) {
        std::abort();
      }
    }
  }
  return 0;
}
