// Arbitrary soundings through the level selection and the whole KN-4 telegram:
// nothing may crash or hang. Six bytes make one point: height step, temperature,
// humidity (255 missing), pressure fall, wind direction, wind speed (255 missing).
#include "engine/exceptions.h"
#include "engine/flight_data_collector.h"
#include "engine/missing.h"
#include "engine/profiles_analyser.h"
#include "telegrams/kn4_telegramm_creator.h"
#include "telegrams/memory_data_out_server.h"
#include "telegrams/wrap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::vector<float> h, t, u, p, d, v;
  float height = 150, pressure = 1013;
  for (std::size_t i = 0; i + 6 <= size && h.size() < 4000; i += 6) {
    height += data[i] * 20.0f;
    pressure *= 1 - data[i + 3] / 2000.0f;
    h.push_back(height);
    t.push_back(data[i + 1] / 2.0f - 90);
    u.push_back(data[i + 2] == 255 ? zuf::kMissing : data[i + 2] / 2.5f);
    p.push_back(pressure);
    d.push_back(data[i + 4] * 1.5f);
    v.push_back(data[i + 5] == 255 ? zuf::kMissing : data[i + 5] / 3.0f);
  }
  zuf::FlightDataCollector collector;
  collector.info().startYear = 2026;
  collector.info().startMonth = 12;
  collector.info().startDay = 31;
  collector.info().startHour = 23;
  collector.info().startMinute = 45;
  auto analyser = std::make_unique<zuf::ProfilesAnalyser>(collector);
  analyser->setProfiles(std::make_unique<zuf::WindProfile>(h, d, v),
                        std::make_unique<zuf::ProbeDataProfile>(h, t, u, p, pressure));
  zuf::KN4TelegrammCreator creator(std::move(analyser), 3, {"<ДАТА>"}, {}, {}, {});
  try {
    zuf::MemoryDataOutServer sink;
    creator.createTelegramm(sink);
    zuf::wrapLines(sink.lines());
  } catch (const zuf::ZufException &) {
    // Two selected points at one height: the selection refuses the chord.
  }
  return 0;
}
