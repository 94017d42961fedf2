#pragma once
// Handing a flight to the aerological processor: the processor program is
// started, without waiting and without a shell, with the flight's base path
// and the telegram kind. While the flight is still recorded it gets snapshot
// copies in the scratch directory, so that its files do not change under it.
// During a flight the station offers the surface-layer telegram above 5 km
// and KN-4 parts A and B above 20 km, once each.
#include "platform/prompt.h"
#include "station/flight_recorder.h"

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

// One button of the telegram panel.
struct TelegramButton {
  int id;
  const char *text;
  const char *kind; // handed to the processor; empty for "Создать"
};

// "Создать" (100) and the six kind buttons (101-106).
const std::vector<TelegramButton> &telegramButtons();
// The kind of a button id; nullptr for an unknown id.
const char *telegramKindOfButton(int id);

class TelegramHandOff {
public:
  // Switches buttons of the telegram panel on or off by id.
  using PanelSwitch = std::function<void(const std::vector<int> &ids, bool enabled)>;

  TelegramHandOff(const StationConfig &config, telemetry::MeasurementState &state, QuestionBox &questions);
  ~TelegramHandOff();
  TelegramHandOff(const TelegramHandOff &) = delete;
  TelegramHandOff &operator=(const TelegramHandOff &) = delete;

  void setPanel(PanelSwitch panel) { panel_ = std::move(panel); }

  // With AeroProcessorType 1 the six kind buttons, with 2 "Создать", with any
  // other value nothing.
  void enablePanel(bool enabled);
  // The buttons enablePanel() switches for the configured processor type.
  std::vector<int> panelButtons() const;

  // Copies the record files while a flight runs and starts the processor
  // with the base path and the kind. Failures are silent (the processor
  // reports missing input itself).
  void handOff(std::string_view kind);
  // Called at every recording tick of a flight: the two telegram questions.
  void checkPrompts();

  // The base path the next hand-off would give the processor.
  std::string basePath() const;
  // Processors started and not yet seen to end.
  std::size_t processorsRunning();

  static constexpr double kGroundLayerKm = 5;
  static constexpr double kKn4AbKm = 20;

private:
  void copySnapshot() const;
  void ask(const char *text, const char *kind);
  void reap();

  const StationConfig &config_;
  telemetry::MeasurementState &state_;
  QuestionBox &questions_;
  PanelSwitch panel_;
  std::vector<pid_t> children_;
  // Answers that arrive after this object is gone are dropped.
  std::shared_ptr<TelegramHandOff *> self_;
};

// The recorder's hooks that reach the hand-off: the telegram panel at a start
// and an abandon, the questions after every tick of a flight.
FlightRecorder::Hooks handOffHooks(TelegramHandOff &handOff, std::function<void()> zoneBox = {});

} // namespace station
