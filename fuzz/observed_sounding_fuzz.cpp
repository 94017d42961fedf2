// A sounding text list; what is accepted must make an atmosphere a flight can use.
#include "flightmodel/atmosphere.h"
#include "flightmodel/observed_sounding.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  try {
    const flightmodel::ObservedSounding sounding = flightmodel::ObservedSounding::parse(text);
    const flightmodel::Atmosphere air(sounding);
    double last = air.pressure(air.groundHeight()) * 1.0001;
    for (double h = air.groundHeight(); h < 40000; h += 500) {
      const double p = air.pressure(h);
      const double t = air.temperature(h);
      const double u = air.humidity(h);
      if (!(p > 0 && p < last) || !std::isfinite(t) || !(u >= 0 && u <= 100) ||
          !std::isfinite(air.wind(h).speed))
        std::abort();
      last = p;
    }
  } catch (const std::invalid_argument &) {
  }
  return 0;
}
