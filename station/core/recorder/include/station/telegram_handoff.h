#pragma once
// Handing a flight to the aerological processor: the processor program is
// started, without waiting and without a shell, with the flight's base path
// and the telegram kind. While the flight is still recorded it gets snapshot
// copies in the scratch directory, so that its files do not change under it.
// During a flight the station offers the surface-layer telegram above 5 km
// and KN-4 parts A and B above 20 km, once each. Without a question it has
// the processor make the sounding's BUFR report as the sonde passes 100 hPa
// (the levels so far, BASE.prelim.bufr) and at the end (BASE.bufr), both next
// to the flight's records.
#include "platform/prompt.h"
#include "station/flight_recorder.h"
#include "station/pressure_track.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    // During a flight the processor archives its products in the scratch
    // directory; where they are kept once it has ended: scratch base, flight
    // base in the archive.
    std::optional<std::pair<std::string, std::string>> products;
  };

  // A BUFR report: what to copy and run, where the processor leaves the
  // report and where it is archived.
  enum class Report { Preliminary, Complete };
  struct ReportJob {
    Job run;
    std::string made;
    std::string archived;
  };
  // Where a report due goes; made at once on the caller's thread when unset.
  using ReportRoute = std::function<void(const ReportJob &job)>;

  TelegramHandOff(const StationConfig &config, telemetry::MeasurementState &state, QuestionBox &questions);
  ~TelegramHandOff();
  TelegramHandOff(const TelegramHandOff &) = delete;
  TelegramHandOff &operator=(const TelegramHandOff &) = delete;

  void setPanel(PanelSwitch panel) { panel_ = std::move(panel); }
  void setRoute(Route route) { route_ = std::move(route); }
  void setReportRoute(ReportRoute route) { reportRoute_ = std::move(route); }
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
  // Called at every recording tick of a flight: the two telegram questions
  // and the preliminary report.
  void checkPrompts();

  // A flight's record opened: the reckoned pressure starts from the ground.
  void flightStarted();
  // The flight's record closed: the complete report.
  void flightEnded();
  // The job of a report; none when its setting is off or no processor that
  // makes reports (type 1) is configured.
  std::optional<ReportJob> prepareReport(Report which) const;
  // Makes the copies, runs the processor (ended when it outlasts `limit`)
  // and puts its report next to the flight. False with the reason in *error
  // when no report was archived. Runs on any thread.
  static bool makeReport(const ReportJob &job, std::string *error = nullptr,
                         std::chrono::milliseconds limit = kReportLimit);
  // The pressure reckoned at the sonde's last recorded place, hPa.
  double sondePressure() const { return pressure_.pressure(); }

  // The base path the next hand-off would give the processor.
  std::string basePath() const;
  // Processors started and not yet seen to end.
  std::size_t processorsRunning();
  // The products of hand-offs made during a flight whose processor has
  // ended since the last call, for keepProducts() (off the owner's thread).
  std::vector<std::pair<std::string, std::string>> endedProducts();
  // Copies, synced to disk, every product the processor archived next to the
  // scratch base (its files "<base>.<key>" but the record snapshots) to the
  // same names next to the flight base. Returns how many it kept.
  static int keepProducts(const std::pair<std::string, std::string> &products);
  // At start-up, before the scratch directory is emptied: the products a
  // processor finished after the station had ended are kept with their
  // flights in the archive below `archiveRoot` (its year and month
  // directories). Returns how many it kept.
  static int keepLeftProducts(const std::string &scratchDir, const std::string &archiveRoot);

  static constexpr double kGroundLayerKm = 5;
  static constexpr double kKn4AbKm = 20;
  static constexpr double kPrelimReportHpa = 100;
  static constexpr const char *kReportKind = "BUFR";
  static constexpr std::chrono::milliseconds kReportLimit{std::chrono::minutes(2)};

private:
  void ask(const char *text, const char *kind);
  void reap();
  void report(Report which);

  const StationConfig &config_;
  telemetry::MeasurementState &state_;
  QuestionBox *questions_;
  PanelSwitch panel_;
  Route route_;
  ReportRoute reportRoute_;
  PressureTrack pressure_;
  bool prelimPending_ = false;
  struct Child {
    pid_t pid;
    std::optional<std::pair<std::string, std::string>> products;
  };
  std::vector<Child> children_;
  std::vector<std::pair<std::string, std::string>> ended_;
  // Answers that arrive after this object is gone are dropped.
  std::shared_ptr<TelegramHandOff *> self_;
};

// The recorder's hooks that reach the hand-off: the telegram panel at a start
// and an abandon, the questions after every tick of a flight, the complete
// report at the end.
FlightRecorder::Hooks handOffHooks(TelegramHandOff &handOff, std::function<void()> zoneBox = {});

} // namespace station
