#include "app/bufr_batch.h"

#include "bufr/temp_bufr.h"
#include "engine/flight_data_collector.h"
#include "telegrams/archive_file.h"
#include "telegrams/kn4_telegramm_creator.h"

#include <ostream>

namespace zuf {

int runBufrBatch(const BatchRequest &request, std::ostream &out, std::ostream &err) {
  const std::string base = request.base.string();
  const bool older = request.kind == kBufr052Kind;
  const char *kind = older ? kBufr052Kind : kBufrKind;
  FlightDataCollector collector;
  if (int code = kBatchOk; !readBatchFlight(request, collector, err, code)) {
    return code;
  }
  try {
    // The report flags the levels the KN-4 telegram of the same flight selects.
    KN4TelegrammCreator flight(std::make_unique<ProfilesAnalyser>(collector), 3, {}, {}, {}, {});
    const std::vector<std::uint8_t> message = encodeSoundingBufr(
        flight, older ? BufrTemplate::HighResolution309052 : BufrTemplate::HighResolution309057);
    const std::string bytes(message.begin(), message.end());
    if (request.archive) {
      writeArchiveBytes(base + (older ? ".052.bufr" : ".bufr"), bytes);
    } else if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      err << "Ошибка АП \"Зуф\": " << kind << ": не удалось записать сообщение\n";
      return kBatchComputationFailed;
    }
  } catch (const std::exception &e) {
    err << "Ошибка АП \"Зуф\": " << kind << ": " << e.what() << "\n";
    return kBatchComputationFailed;
  }
  return kBatchOk;
}

} // namespace zuf
