#include "arcdata/flight_loader.h"

#include "arcdata/diagram.h"

#include "arcdata/bufr_soundings.h"
#include "arcdata/computations.h"
#include "arcdata/readers.h"
#include "platform/codepage.h"
#include "platform/textfile.h"

namespace arcdata {

void FlightLoader::tell(const std::string &text) {
  platform::PromptRequest request;
  request.caption = std::string(kApplicationTitle);
  request.text = text;
  prompt_.ask(request);
}

void FlightLoader::missing(const std::filesystem::path &folder, const std::string &name) {
  tell((folder / name).string() + " отсутствует!");
}

// A companion file's lines; reports it missing when it cannot be found or read.
std::optional<std::vector<std::string>> FlightLoader::companion(const std::filesystem::path &folder,
                                                                const std::string &name) {
  const auto path = findFile(folder, name);
  auto status = platform::FileRead::Status::Missing;
  auto lines = path ? platform::readFileLines(*path, &status) : std::nullopt;
  if (status == platform::FileRead::Status::TooLarge) {
    tell(path->string() + ": файл больше 256 МБ, это не файл полёта!");
  } else if (!lines) {
    missing(folder, name);
  }
  return lines;
}

void FlightLoader::loadTable(const std::filesystem::path &folder, const std::string &name, FileType type,
                             FlightPlot &plot) {
  const auto lines = companion(folder, name);
  if (lines) {
    const Tae3Table table = type == FileType::Tae3 ? readTae3(*lines) : readOldTae3(*lines);
    if (!table.error.empty()) {
      tell(table.error);
    }
    plotTable(table, plot);
    plot.diagram = {diagramFromTable(table)};
    if (const auto path = findFile(folder, withExtension(name, ".SPoints"))) {
      if (const auto spLines = platform::readFileLines(*path)) {
        const SignificantPoints points = readSPoints(*spLines);
        if (!points.error.empty()) {
          tell(points.error);
        }
        plotSignificantPoints(points, plot);
      }
    }
    for (const std::string &line : *lines) {
      plot.listLines.push_back(platform::cp1251ToUtf8(line));
    }
  }
  if (const auto telegram = companion(folder, telegramNameFor(name))) {
    for (const std::string &line : *telegram) {
      plot.listLines.push_back(platform::cp1251ToUtf8(line));
    }
  }
}

LoadOutcome FlightLoader::load(const std::filesystem::path &folder, const std::string &name, FileType type,
                               const LoadOptions &options, FlightPlot &plot) {
  LoadOutcome outcome;
  if (type == FileType::Bufr) {
    // BUFR soundings stand alone: no record files or telemetry periods belong to them.
    plot.clear();
    const auto path = findFile(folder, name);
    if (!path) {
      missing(folder, name);
      return outcome;
    }
    const BufrFile file = readBufrFile(*path);
    if (!file.error.empty()) {
      tell(file.error);
    }
    if (file.soundings.empty()) {
      return outcome;
    }
    plotBufrSoundings(file.soundings, plot);
    for (const BufrSounding &s : file.soundings) {
      plot.diagram.push_back(diagramFromBufr(s));
    }
    outcome.loaded = true;
    outcome.caption = captionFor(name);
    return outcome;
  }
  if (type == FileType::Tae3 || type == FileType::OldTae3) {
    plot.clear();
    loadTable(folder, name, type, plot);
    if (plot.listLines.empty()) {
      return outcome;
    }
  }

  ReadResult<TuRecord> telemetry;
  if (const auto lines = companion(folder, withExtension(name, ".tu"))) {
    telemetry = readTu(*lines);
    if (!telemetry.error.empty()) {
      tell(telemetry.error);
    }
  }
  ReadResult<CrdRecord> coordinates;
  if (const auto lines = companion(folder, withExtension(name, ".CRD"))) {
    coordinates = readCrd(*lines);
    if (!coordinates.error.empty()) {
      tell(coordinates.error);
    }
  }

  ReadResult<TdRecord> periods;
  if (type != FileType::Tae3 && options.periodRequest && name.find('.') != std::string::npos &&
      choosePeriods_) {
    const auto chosen = choosePeriods_("Найдите периоды телеметрии " + withoutExtension(name), folder,
                                       periodFilePattern(name));
    if (chosen) {
      if (const auto lines = platform::readFileLines(*chosen)) {
        periods = readTd(*lines);
        if (!periods.error.empty()) {
          tell(periods.error);
        }
      } else {
        tell(chosen->string() + " отсутствует!");
      }
    }
  }

  if (type == FileType::Raw) {
    plot.clear();
  }
  plotTelemetry(telemetry.records, plot);
  plotPeriods(periods.records, plot);
  plotCoordinates(coordinates.records, AscentOptions{options.smoothing, options.smoothingInterval}, plot);
  if (!plot.diagram.empty()) {
    refineWithRecords(plot.diagram.front(), telemetry.records, coordinates.records);
  }

  outcome.loaded = true;
  outcome.caption = captionFor(name);
  return outcome;
}

} // namespace arcdata
