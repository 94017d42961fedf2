#include "station/telegram_handoff.h"

#include "platform/durable_file.h"
#include "platform/process.h"
#include "station/flight_recorder.h"
#include "station/question_box.h"
#include "station/station_config.h"
#include "telemetry/measurement_state.h"

#include <algorithm>
#include <filesystem>

namespace station {

const std::vector<TelegramButton> &telegramButtons() {
  static const std::vector<TelegramButton> buttons = {
      {100, "Создать", ""},
      {101, "КН-4 (A,B)", "KN4TelegrammAB"},
      {102, "КН-4 (C,D)", "KN4TelegrammCD"},
      {103, "КН-4", "KN4Telegramm"},
      {104, "Слой", "LayerTelegramm"},
      {105, "Приз.слой", "PreGroundLayer"},
      {106, "ТАЭ-3", "TAE3Telegramm"},
  };
  return buttons;
}

const char *telegramKindOfButton(int id) {
  for (const TelegramButton &b : telegramButtons()) {
    if (b.id == id) {
      return b.kind;
    }
  }
  return nullptr;
}

TelegramHandOff::TelegramHandOff(const StationConfig &config, telemetry::MeasurementState &state,
                                 QuestionBox &questions)
    : config_(config), state_(state), questions_(questions),
      self_(std::make_shared<TelegramHandOff *>(this)) {}

TelegramHandOff::~TelegramHandOff() {
  *self_ = nullptr;
  reap();
}

std::vector<int> TelegramHandOff::panelButtons() const {
  if (config_.AeroProcessorType == 1) {
    return {101, 102, 103, 104, 105, 106};
  }
  if (config_.AeroProcessorType == 2) {
    return {100};
  }
  return {};
}

void TelegramHandOff::enablePanel(bool enabled) {
  const std::vector<int> ids = panelButtons();
  if (!ids.empty() && panel_) {
    panel_(ids, enabled);
  }
}

std::string TelegramHandOff::basePath() const {
  const std::string base = state_.FlightBase.get();
  return FlightFileNames::basePath(state_.FlightRunning ? config_.TempFileDir : config_.ArchiveFileDir, base);
}

void TelegramHandOff::copySnapshot() const {
  const std::string base = state_.FlightBase.get();
  const std::string from = FlightFileNames::basePath(config_.ArchiveFileDir, base);
  const std::string to = FlightFileNames::basePath(config_.TempFileDir, base);
  for (const std::string &ext : FlightFileNames::handOffExtensions()) {
    platform::copyFileDurably(from + ext, to + ext);
  }
}

void TelegramHandOff::handOff(std::string_view kind) {
  reap();
  // Every row is on disk as soon as it is written, so the copies hold the
  // flight up to the last tick.
  if (state_.FlightRunning) {
    copySnapshot();
  }
  const std::string base = basePath();
  if (config_.AeroProcessorType == 0 || config_.AeroProcessorName.empty()) {
    return;
  }
  if (const auto pid = platform::spawnProcess({config_.AeroProcessorName, base, std::string(kind)})) {
    children_.push_back(*pid);
  }
}

void TelegramHandOff::reap() {
  // The station keeps no handle of a processor; ended ones are only reaped so
  // that they do not linger as zombies.
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t pid) { return platform::pollProcessExit(pid).has_value(); }),
                  children_.end());
}

std::size_t TelegramHandOff::processorsRunning() {
  reap();
  return children_.size();
}

void TelegramHandOff::ask(const char *text, const char *kind) {
  platform::PromptRequest request;
  request.caption = "Выдача телеграммы";
  request.text = text;
  request.buttons = platform::PromptButtons::YesNo;
  request.icon = platform::PromptIcon::Question;
  request.defaultAnswer = platform::PromptAnswer::Yes;
  std::weak_ptr<TelegramHandOff *> self = self_;
  const std::string k = kind;
  questions_.ask(request, [self, k](platform::PromptAnswer answer) {
    const auto alive = self.lock();
    if (alive && *alive && answer == platform::PromptAnswer::Yes) {
      (*alive)->handOff(k);
    }
  });
}

void TelegramHandOff::checkPrompts() {
  reap();
  if (!state_.FlightRunning) {
    return;
  }
  const double height = state_.Fix.get().Height;
  // Each flag is cleared before its question shows, so ticks that come while
  // it is open do not ask again.
  if (state_.GroundLayerPending && height > kGroundLayerKm) {
    state_.GroundLayerPending = 0;
    ask("Есть данные для телеграммы \"Приземный слой\".\n\nПодготовить телеграмму?", "PreGroundLayer");
  }
  if (state_.KN4ABPending && height > kKn4AbKm) {
    state_.KN4ABPending = 0;
    ask("Есть данные для телеграммы КН-4 (A,B).\n\nПодготовить телеграмму?", "KN4TelegrammAB");
  }
}

FlightRecorder::Hooks handOffHooks(TelegramHandOff &handOff, std::function<void()> zoneBox) {
  return {[&handOff](bool on) { handOff.enablePanel(on); }, [&handOff] { handOff.checkPrompts(); },
          std::move(zoneBox)};
}

} // namespace station
