// Feeds the flight reader three files at once: the input holds the ".info",
// ".tu" and ".crd" texts separated by NUL bytes. What reads successfully is
// analysed and made into every kind of telegram as well, so the profile code
// and every creator see the same hostile data.
#include "engine/exceptions.h"
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "engine/profiles_analyser.h"
#include "platform/readfile.h"
#include "reader_limits.h"
#include "telegrams/memory_data_out_server.h"
#include "telegrams/plain_telegram_kinds.h"
#include "telegrams/telegram_kinds.h"
#include "telegrams/wrap.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Inputs as large as the reader takes (a hive, or each flight file).
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  return fuzzing::upToReaderLimit(argc, argv, platform::kMaxInputFileSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string_view input(reinterpret_cast<const char *>(data), size);
  std::string_view parts[3];
  for (int i = 0; i < 2; ++i) {
    const auto cut = input.find('\0');
    parts[i] = input.substr(0, cut);
    input = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);
  }
  parts[2] = input;

  zuf::FlightDataCollector collector([] { return std::uint32_t{0}; });
  if (!zuf::readFlightTexts(collector, parts[0], parts[1], parts[2])) {
    return 0;
  }
  try {
    zuf::ProfilesAnalyser analyser(collector);
    const auto &wind = analyser.calculateWindProfile();
    const auto &probe = *analyser.probeProfile();
    for (double p : {1000.0, 850.0, 99.95, 10.0}) {
      const double h = probe.heightAtPressure(p);
      probe.pressureAt(h);
      probe.dewPointDepressionAt(h);
      wind.directionAt(h);
      wind.speedAt(h);
    }
  } catch (const zuf::ZufException &) {
    // Reported faults are the expected outcome of some inputs.
  }
  static const zuf::TelegramKinds kinds = [] {
    zuf::TelegramKinds k = zuf::standardTelegramKinds();
    zuf::registerPlainCreators(k);
    return k;
  }();
  const zuf::Kn4Headers headers{{"ZCZC"}, {"ZCZC", "<ДАТА>"}, {}, {"NNNN"}};
  const zuf::TelegramRun run{"fuzz", collector, headers};
  for (const zuf::TelegramKind &kind : kinds.all()) {
    if (!kind.makeCreator) {
      continue;
    }
    try {
      const auto creator = kind.makeCreator(run);
      zuf::MemoryDataOutServer sink;
      creator->createTelegramm(sink);
      zuf::wrapLines(sink.lines());
    } catch (const std::exception &) {
      // As the processor reports them: an error text, not a crash.
    }
  }
  return 0;
}
