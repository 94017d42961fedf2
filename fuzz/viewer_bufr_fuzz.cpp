// Feeds any bytes to the viewer's BUFR reading: the framing checks, ecCodes'
// decoding of what passes them, and the plot of the soundings found.
#include "arcdata/bufr_soundings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The decoding library of Debian (ecCodes 2.28) loses a few kilobytes on some
// messages whose data section ends before its elements do. The viewer
// decodes in a child process, so those never collect in the window; here they
// are left out of the leak report, and any leak of our own still counts.
extern "C" const char *__lsan_default_suppressions() {
  return "leak:libeccodes.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const arcdata::BufrFile file =
      arcdata::readBufrSoundings(std::string_view(reinterpret_cast<const char *>(data), size));
  arcdata::FlightPlot plot;
  arcdata::plotBufrSoundings(file.soundings, plot);
  return 0;
}
