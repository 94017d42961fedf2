// One argument per line of the input.
#include "options.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<std::string> args;
  std::size_t pos = 0;
  while (pos <= text.size() && !text.empty()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos)
      end = text.size();
    args.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  flightsim::ParseResult r = flightsim::parseOptions(args, 1768435200);
  if (r.options) {
    // Whatever was accepted must be something the writer can use.
    const flightsim::SimOptions &o = *r.options;
    if (o.step < 1 || o.step > 3600 || !(o.burst > o.altitude) || o.cloud.empty() || o.cloud.size() > 5 ||
        o.fmCode.empty() || o.fmCode.size() > 3 || o.base.find('/') != std::string::npos)
      std::abort();
  } else if (!r.help && r.error.empty()) {
    std::abort();
  }
  return 0;
}
