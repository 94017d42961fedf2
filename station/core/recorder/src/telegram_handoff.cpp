/*
 * Decides what a telegram hand-off does and runs it: prepare() turns the configuration and flight
 * state into a Job of copies and processor arguments, makeCopies() copies durably, and launch()
 * spawns the processor and keeps its pid. During a flight the processor gets the scratch base,
 * after it the archive base. Answers to the questions come back through a weak pointer that the
 * destructor empties.
 */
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

std::vector<std::string> offeredTelegramKinds(uint32_t aeroProcessorType) {
  if (aeroProcessorType == 1) {
    return {"KN4TelegrammAB", "KN4TelegrammCD", "KN4Telegramm",
            "LayerTelegramm", "PreGroundLayer", "TAE3Telegramm"};
  }
  if (aeroProcessorType == 2) {
    // Type 2 offers one empty kind, so the panel is still switched and the processor is given ""
    // as its kind.
    return {""};
  }
  return {};
}

TelegramHandOff::TelegramHandOff(const StationConfig &config, telemetry::MeasurementState &state,
                                 QuestionBox &questions)
    : config_(config), state_(state), questions_(&questions),
      self_(std::make_shared<TelegramHandOff *>(this)) {}

// Emptying the shared cell first makes any answer still pending in the question box do nothing;
// ended processors are then reaped once.
TelegramHandOff::~TelegramHandOff() {
  *self_ = nullptr;
  reap();
}

std::vector<std::string> TelegramHandOff::panelKinds() const {
  return offeredTelegramKinds(config_.AeroProcessorType);
}

void TelegramHandOff::enablePanel(bool enabled) {
  const std::vector<std::string> kinds = panelKinds();
  // With no kinds for the processor type, or no panel set, nothing is switched.
  if (!kinds.empty() && panel_) {
    panel_(kinds, enabled);
  }
}

std::string TelegramHandOff::basePath() const {
  const std::string base = state_.FlightBase.get();
  // The same directories that prepare() copies to: the scratch copies during a flight, the archive
  // files themselves after it.
  return FlightFileNames::basePath(state_.FlightRunning ? config_.TempFileDir : config_.ArchiveFileDir, base);
}

TelegramHandOff::Job TelegramHandOff::prepare(std::string_view kind) const {
  Job job;
  const std::string base = state_.FlightBase.get();
  // Every row is on disk as soon as it is written, so the copies hold the
  // flight up to the last tick.
  if (state_.FlightRunning) {
    const std::string from = FlightFileNames::basePath(config_.ArchiveFileDir, base);
    const std::string to = FlightFileNames::basePath(config_.TempFileDir, base);
    for (const std::string &ext : FlightFileNames::handOffExtensions()) {
      job.copies.emplace_back(from + ext, to + ext);
    }
  }
  // Type 0 or an empty program name leaves the processor arguments empty; the copies are still
  // made and launch() returns false.
  if (config_.AeroProcessorType != 0 && !config_.AeroProcessorName.empty()) {
    job.processor = {config_.AeroProcessorName, basePath(), std::string(kind)};
  }
  return job;
}

void TelegramHandOff::makeCopies(const Job &job) {
  for (const auto &[from, to] : job.copies) {
    platform::copyFileDurably(from, to);
  }
}

bool TelegramHandOff::launch(const Job &job) {
  reap();
  if (job.processor.empty()) {
    return false;
  }
  if (const auto pid = platform::spawnProcess(job.processor)) {
    children_.push_back(*pid);
    return true;
  }
  return false;
}

void TelegramHandOff::handOff(std::string_view kind) {
  reap();
  const Job job = prepare(kind);
  makeCopies(job);
  launch(job);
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
  questions_->ask(request, [self, k](platform::PromptAnswer answer) {
    const auto alive = self.lock();
    // An expired cell or a nulled pointer both mean the object is gone; No does nothing either
    // way.
    if (alive && *alive && answer == platform::PromptAnswer::Yes) {
      TelegramHandOff &self = **alive;
      if (self.route_) {
        self.route_(k);
      } else {
        self.handOff(k);
      }
    }
  });
}

void TelegramHandOff::checkPrompts() {
  reap();
  if (!state_.FlightRunning) {
    return;
  }
  // Height is in kilometres: at 5.2 km only the surface-layer question can show, and at 21 km the
  // KN-4 one as well if it was not asked yet.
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
  // The three entries fill the hooks in order: panel switch, per-tick questions, zone box; handOff
  // is captured by reference and must outlive the hooks.
  return {[&handOff](bool on) { handOff.enablePanel(on); }, [&handOff] { handOff.checkPrompts(); },
          std::move(zoneBox)};
}

} // namespace station
