// Operator scripts are written by hand; any text must parse or be refused
// with the line that is wrong.
#include "station/operator_script.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const auto s = station::parseOperatorScript(std::string_view(reinterpret_cast<const char *>(data), size));
  if (!s.ok() && (!s.error.starts_with("line ") || !s.actions.empty())) {
    std::abort();
  }
  for (const auto &a : s.actions) {
    if (a.line <= 0 || a.withinSeconds <= 0) {
      std::abort();
    }
  }
  return 0;
}
