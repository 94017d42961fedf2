#include "app/telegram_pipeline.h"

#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "engine/net_function.h"
#include "engine/probe_data_profile.h"
#include "engine/profiles_analyser.h"
#include "telegrams/kn4_telegramm_archiver.h"
#include "telegrams/kn4_telegramm_creator.h"
#include "telegrams/layer_telegramm_creator.h"
#include "telegrams/pre_layer_telegramm_creator.h"
#include "telegrams/raw_data_telegramm_creator.h"
#include "telegrams/spoints_archiver.h"
#include "telegrams/tae3_telegramm_creator.h"
#include "telegrams/telegram_kinds.h"
#include "ui/kn4_headers_edit_form.h"
#include "ui/send_telegramm_form.h"
#include "ui/significant_points_editor_form.h"
#include "ui/telegramm_edit_form.h"

namespace zuf {
namespace {

std::unique_ptr<RawDataTelegrammCreator> makeRawDataCreator(const FlightDataCollector &collector) {
  ProfilesAnalyser analyser(collector);
  const ProbeDataProfile &probe = analyser.calculateProbeDataProfile();
  const OneDimentionalNetFunction height(analyser.times(), analyser.heights(), 120);
  const OneDimentionalNetFunction range(collector.coordinateTimes(), collector.ranges(), 120);
  const OneDimentionalNetFunction elevation(collector.coordinateTimes(), collector.elevations(), 120);
  const OneDimentionalNetFunction azimuth(collector.coordinateTimes(), collector.azimuths(), 120);
  const OneDimentionalNetFunction temperature(probe.heights(), probe.temperatures(), 600);
  const OneDimentionalNetFunction humidity(collector.probeTimes(), collector.humidities(), 120);
  // The creator keeps copies; the analyser and the tables go here.
  return std::make_unique<RawDataTelegrammCreator>(collector, height, range, elevation, azimuth, temperature,
                                                   humidity);
}

} // namespace

std::string telegramTitle(const std::string &kind, const std::string &dateText) {
  const TelegramKinds kinds = standardTelegramKinds();
  const TelegramKind *k = kinds.find(kind);
  return k ? k->title + dateText : std::string();
}

TelegramPipeline buildTelegramPipeline(const std::string &base, const std::string &kind,
                                       platform::Prompt &prompt) {
  TelegramPipeline pipeline;
  FlightDataCollector collector;
  switch (readFlight(collector, base + ".crd", base + ".tu", base + ".info", pipeline.error)) {
  case FlightReadStatus::Ok:
    break;
  case FlightReadStatus::Missing:
    pipeline.result = TelegramPipeline::Result::InputFiles;
    return pipeline;
  case FlightReadStatus::Bad:
    pipeline.result = TelegramPipeline::Result::BadInput;
    return pipeline;
  }
  const std::string title = telegramTitle(kind, launchDateText(collector.info()));
  if (title.empty()) {
    pipeline.result = TelegramPipeline::Result::UnknownKind;
    return pipeline;
  }
  auto dialog = std::make_unique<TStepDialogForm>(prompt);
  dialog->setWindowTitle(QString::fromStdString(title));
  auto analyser = [&] { return std::make_unique<ProfilesAnalyser>(collector); };
  std::unique_ptr<TelegrammCreator> creator;
  std::unique_ptr<TelegrammArchiver> archiver;

  if (kind == "PreGroundLayer" || kind == "LayerTelegramm" || kind == "RawDataTelegramm") {
    if (kind == "PreGroundLayer") {
      creator = std::make_unique<PreLayerTelegrammCreator>(analyser());
    } else if (kind == "LayerTelegramm") {
      creator = std::make_unique<LayerTelegrammCreator>(analyser());
    } else {
      creator = makeRawDataCreator(collector);
    }
    archiver = std::make_unique<SimpleTelegrammArchiver>(base, *creator);
  } else if (kind == "TAE3Telegramm") {
    auto tae3 = std::make_unique<TAE3TelegrammCreator>(analyser());
    dialog->addStep(std::make_unique<TSignificantPointsEditorForm>(prompt, tae3->levelSource(),
                                                                   std::make_unique<SPointsArchiver>(base)));
    archiver = std::make_unique<SimpleTelegrammArchiver>(base, *tae3);
    creator = std::move(tae3);
  } else {
    const std::uint8_t k = kind == "KN4TelegrammAB" ? 1 : kind == "KN4TelegrammCD" ? 2 : 3;
    std::vector<std::string> headers[4];
    {
      TKN4HeadersEditForm editor; // only to read the texts; closed without storing
      for (int part = 0; part < 4; ++part) {
        headers[part] = editor.headerLines(part);
      }
    }
    auto kn4 =
        std::make_unique<KN4TelegrammCreator>(analyser(), k, headers[0], headers[1], headers[2], headers[3]);
    dialog->addStep(std::make_unique<TSignificantPointsEditorForm>(prompt, *kn4,
                                                                   std::make_unique<SPointsArchiver>(base)));
    archiver = std::make_unique<KN4TelegrammArchiver>(base, *kn4);
    creator = std::move(kn4);
  }
  auto edit = std::make_unique<TTelegrammEditForm>(prompt, std::move(archiver), std::move(creator));
  TTelegrammEditForm *text = edit.get();
  dialog->addStep(std::move(edit));
  dialog->addStep(std::make_unique<TSendTelegrammForm>(prompt, [text] { return text->lines(); }));
  pipeline.dialog = std::move(dialog);
  return pipeline;
}

} // namespace zuf
