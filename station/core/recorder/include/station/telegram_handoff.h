#pragma once
// Handing a flight to the aerological processor: the processor program is
// started, without waiting and without a shell, with the flight's base path
// and the telegram kind. While the flight is still recorded it gets snapshot
// copies in the scratch directory, so that its files do not change under it.
// During a flight the station offers the surface-layer telegram above 5 km
// and KN-4 parts A and B above 20 km, once each.
#include "platform/prompt.h"
#include "station/flight_recorder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace telemetry {
class MeasurementState;
}

namespace station {

class StationConfig;
class QuestionBox;

// The telegram kinds the station offers: with AeroProcessorType 1 the six
// kinds, with 2 the processor's own choice (the empty kind, "Создать"), with
// any other value none.
std::vector<std::string> offeredTelegramKinds(uint32_t aeroProcessorType);

class TelegramHandOff {
public:
  // Switches the telegram panel's kinds on or off.
  using PanelSwitch = std::function<void(const std::vector<std::string> &kinds, bool enabled)>;
  // Where a "Yes" to a question of the flight goes; handOff() when unset.
  using Route = std::function<void(const std::string &kind)>;

  // One hand-off as decided when it was asked for: the copies to make and
  // the processor's arguments (none when no processor is configured).
  struct Job {
    std::vector<std::pair<std::string, std::string>> copies; // from, to
    std::vector<std::string> processor;                      // program, base, kind
  };

  TelegramHandOff(const StationConfig &config, telemetry::MeasurementState &state, QuestionBox &questions);
  ~TelegramHandOff();
  TelegramHandOff(const TelegramHandOff &) = delete;
  TelegramHandOff &operator=(const TelegramHandOff &) = delete;

  void setPanel(PanelSwitch panel) { panel_ = std::move(panel); }
  void setRoute(Route route) { route_ = std::move(route); }
  // Where the questions of the flight go from now on (the box must outlive
  // this object or be replaced first).
  void setQuestions(QuestionBox &questions) { questions_ = &questions; }

  // Switches the kinds offered for the configured processor type.
  void enablePanel(bool enabled);
  std::vector<std::string> panelKinds() const;

  // Copies the record files while a flight runs and starts the processor
  // with the base path and the kind. Failures are silent (the processor
  // reports missing input itself).
  void handOff(std::string_view kind);
  // The same in three steps, so that the copies (synced to disk) can be made
  // on another thread: prepare() and launch() on the owner's, makeCopies()
  // anywhere. launch() is true when a processor was started.
  Job prepare(std::string_view kind) const;
  static void makeCopies(const Job &job);
  bool launch(const Job &job);
  // Called at every recording tick of a flight: the two telegram questions.
  void checkPrompts();

  // The base path the next hand-off would give the processor.
  std::string basePath() const;
  // Processors started and not yet seen to end.
  std::size_t processorsRunning();

  static constexpr double kGroundLayerKm = 5;
  static constexpr double kKn4AbKm = 20;

private:
  void ask(const char *text, const char *kind);
  void reap();

  const StationConfig &config_;
  telemetry::MeasurementState &state_;
  QuestionBox *questions_;
  PanelSwitch panel_;
  Route route_;
  std::vector<pid_t> children_;
  // Answers that arrive after this object is gone are dropped.
  std::shared_ptr<TelegramHandOff *> self_;
};

// The recorder's hooks that reach the hand-off: the telegram panel at a start
// and an abandon, the questions after every tick of a flight.
FlightRecorder::Hooks handOffHooks(TelegramHandOff &handOff, std::function<void()> zoneBox = {});

} // namespace station
