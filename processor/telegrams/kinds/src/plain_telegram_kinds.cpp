#include "telegrams/plain_telegram_kinds.h"

#include "engine/flight_data_collector.h"
#include "engine/net_function.h"
#include "telegrams/kn4_telegramm_archiver.h"
#include "telegrams/layer_telegramm_creator.h"
#include "telegrams/pre_layer_telegramm_creator.h"
#include "telegrams/raw_data_telegramm_creator.h"
#include "telegrams/spoints_archiver.h"
#include "telegrams/tae3_telegramm_creator.h"

namespace zuf {

namespace {

using MakeCreator = std::function<std::unique_ptr<TelegrammCreator>(const TelegramRun &)>;

void setCreator(TelegramKinds &kinds, const char *name, MakeCreator make) {
  if (TelegramKind *kind = kinds.find(name)) {
    kind->makeCreator = std::move(make);
  }
}

std::unique_ptr<ProfilesAnalyser> analyserOf(const TelegramRun &run) {
  return std::make_unique<ProfilesAnalyser>(run.collector);
}

std::unique_ptr<TelegrammCreator> makeRawData(const TelegramRun &run) {
  const FlightDataCollector &c = run.collector;
  ProfilesAnalyser analyser(c);
  // The analyser's track is the validated one once a profile exists.
  const ProbeDataProfile &probe = analyser.calculateProbeDataProfile();
  using F = OneDimentionalNetFunction;
  return std::make_unique<RawDataTelegrammCreator>(
      c, F(analyser.times(), analyser.heights(), 120), F(c.coordinateTimes(), c.ranges(), 120),
      F(c.coordinateTimes(), c.elevations(), 120), F(c.coordinateTimes(), c.azimuths(), 120),
      F(probe.heights(), probe.temperatures(), 600), F(c.probeTimes(), c.humidities(), 120));
}

void saveSelections(const TelegramRun &run, KN4TelegrammCreator &kn4) {
  SPointsArchiver(run.base.string())
      .save(kn4.windDirectionPoints(), kn4.windSpeedPoints(), kn4.temperaturePoints(), kn4.humidityPoints());
}

bool archiveTelegram(const TelegramRun &run, TelegrammCreator &creator, const std::vector<std::string> &lines,
                     std::string &error) {
  try {
    const std::string base = run.base.string();
    if (auto *kn4 = dynamic_cast<KN4TelegrammCreator *>(&creator)) {
      saveSelections(run, *kn4);
      KN4TelegrammArchiver(base, *kn4).save(lines);
    } else {
      if (auto *tae3 = dynamic_cast<TAE3TelegrammCreator *>(&creator)) {
        saveSelections(run, tae3->levelSource());
      }
      SimpleTelegrammArchiver(base, creator).save(lines);
    }
    return true;
  } catch (const std::exception &e) {
    error = e.what();
    return false;
  }
}

} // namespace

void registerPlainCreators(TelegramKinds &kinds) {
  setCreator(kinds, "PreGroundLayer", [](const TelegramRun &run) {
    return std::make_unique<PreLayerTelegrammCreator>(analyserOf(run));
  });
  setCreator(kinds, "LayerTelegramm",
             [](const TelegramRun &run) { return std::make_unique<LayerTelegrammCreator>(analyserOf(run)); });
  setCreator(kinds, "RawDataTelegramm", makeRawData);
  setCreator(kinds, "TAE3Telegramm",
             [](const TelegramRun &run) { return std::make_unique<TAE3TelegrammCreator>(analyserOf(run)); });
}

void registerArchives(TelegramKinds &kinds) {
  for (const TelegramKind &kind : kinds.all()) {
    kinds.find(kind.name)->archive = archiveTelegram;
  }
}

} // namespace zuf
