// Feeds any bytes to the viewer's BUFR reading: the framing checks, ecCodes'
// decoding of what passes them, and the plot of the soundings found.
#include "arcdata/bufr_soundings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const arcdata::BufrFile file =
      arcdata::readBufrSoundings(std::string_view(reinterpret_cast<const char *>(data), size));
  arcdata::FlightPlot plot;
  arcdata::plotBufrSoundings(file.soundings, plot);
  return 0;
}
