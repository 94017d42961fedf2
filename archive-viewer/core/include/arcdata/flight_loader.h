#pragma once
// Loading one flight into the viewer's plot: the table and its telegram, the
// significant points, the record files and, on request, the telemetry
// periods, in the order and with the messages the operator knows.
#include "arcdata/flight_files.h"
#include "arcdata/flight_plot.h"
#include "platform/prompt.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace arcdata {

struct LoadOptions {
  bool smoothing = true;
  int smoothingInterval = 60; // s
  bool periodRequest = false; // ask for a ".TD" file after loading
};

// Asks the operator for a ".TD" file: dialog title, start folder, start name.
using PeriodFileChooser = std::function<std::optional<std::filesystem::path>(
    const std::string &title, const std::filesystem::path &folder, const std::string &name)>;

struct LoadOutcome {
  // False when a table gave nothing to show and loading stopped there.
  bool loaded = false;
  std::string caption; // set when loaded
};

class FlightLoader {
public:
  FlightLoader(platform::Prompt &prompt, PeriodFileChooser choosePeriods)
      : prompt_(prompt), choosePeriods_(std::move(choosePeriods)) {}

  // `name` is the operator's choice, upper-cased, inside `folder`. The plot is
  // cleared where the flight replaces the old one and then filled.
  LoadOutcome load(const std::filesystem::path &folder, const std::string &name, FileType type,
                   const LoadOptions &options, FlightPlot &plot);

private:
  void tell(const std::string &text);
  // A reader's "!!!" message with the file it is about.
  void fault(const std::filesystem::path &file, const std::string &error);
  void missing(const std::filesystem::path &folder, const std::string &name);
  std::optional<std::vector<std::string>> companion(const std::filesystem::path &folder,
                                                    const std::string &name);
  void loadTable(const std::filesystem::path &folder, const std::string &name, FileType type,
                 FlightPlot &plot);

  platform::Prompt &prompt_;
  PeriodFileChooser choosePeriods_;
  std::filesystem::path lastPath_; // of the last companion looked for
};

} // namespace arcdata
