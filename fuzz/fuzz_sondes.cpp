// The radiosonde catalogue reader must take any file.
#include "platform/codepage.h"
#include "platform/textfile.h"
#include "station/work_log.h"
#include "telemetry/sonde_catalogue.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  station::WorkLog log; // not opened: lines are dropped
  const auto lines = platform::splitLines(
      platform::cp1251ToUtf8(std::string_view(reinterpret_cast<const char *>(data), size)));
  const station::CRuzSondes c(lines, log);
  station::SondeTypeEntry e;
  for (int i = 0; i < c.count(); ++i) {
    c.entry(i, e);
  }
  return 0;
}
