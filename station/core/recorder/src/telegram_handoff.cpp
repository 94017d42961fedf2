#include "station/telegram_handoff.h"

#include "platform/durable_file.h"
#include "platform/process.h"
#include "station/archive_dirs.h"
#include "station/flight_recorder.h"
#include "station/question_box.h"
#include "station/station_config.h"
#include "telemetry/measurement_state.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>

namespace station {

std::vector<std::string> offeredTelegramKinds(uint32_t aeroProcessorType) {
  if (aeroProcessorType == 1) {
    return {"KN4TelegrammAB", "KN4TelegrammCD", "KN4Telegramm",
            "LayerTelegramm", "PreGroundLayer", "TAE3Telegramm"};
  }
  if (aeroProcessorType == 2) {
    return {""};
  }
  return {};
}

TelegramHandOff::TelegramHandOff(const StationConfig &config, telemetry::MeasurementState &state,
                                 QuestionBox &questions)
    : config_(config), state_(state), questions_(&questions),
      self_(std::make_shared<TelegramHandOff *>(this)) {}

TelegramHandOff::~TelegramHandOff() {
  *self_ = nullptr;
  reap();
}

std::vector<std::string> TelegramHandOff::panelKinds() const {
  return offeredTelegramKinds(config_.AeroProcessorType);
}

void TelegramHandOff::enablePanel(bool enabled) {
  const std::vector<std::string> kinds = panelKinds();
  if (!kinds.empty() && panel_) {
    panel_(kinds, enabled);
  }
}

std::string TelegramHandOff::basePath() const {
  const std::string base = state_.FlightBase.get();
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
    job.products.emplace(to, from);
  }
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
    children_.push_back({*pid, job.products});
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
                                 [this](const Child &child) {
                                   if (!platform::pollProcessExit(child.pid)) {
                                     return false;
                                   }
                                   if (child.products) {
                                     ended_.push_back(*child.products);
                                   }
                                   return true;
                                 }),
                  children_.end());
}

std::vector<std::pair<std::string, std::string>> TelegramHandOff::endedProducts() {
  reap();
  return std::exchange(ended_, {});
}

int TelegramHandOff::keepProducts(const std::pair<std::string, std::string> &products) {
  const std::filesystem::path scratch(products.first);
  const std::string stem = scratch.filename().string() + ".";
  const auto &snapshots = FlightFileNames::handOffExtensions();
  std::error_code ec;
  int kept = 0;
  for (const auto &entry : std::filesystem::directory_iterator(scratch.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(stem) || !entry.is_regular_file(ec)) {
      continue;
    }
    // One key after the base: a writer's temporaries and moved-aside flights
    // have more. The BUFR reports are archived under their own names by their
    // own job; a scratch one left behind is never taken for the complete one.
    const std::string key = name.substr(stem.size());
    const std::string ext = "." + key;
    if (key.empty() || key == "tmp" || key == "bufr" || key.find_first_of(".-~") != std::string::npos ||
        std::find(snapshots.begin(), snapshots.end(), ext) != snapshots.end()) {
      continue;
    }
    kept += platform::copyFileDurably(entry.path(), products.second + ext) ? 1 : 0;
  }
  return kept;
}

int TelegramHandOff::keepLeftProducts(const std::string &scratchDir, const std::string &archiveRoot) {
  const std::string root = archiveRoot.empty() ? std::string(".") : archiveRoot;
  std::error_code ec;
  int kept = 0;
  for (const auto &entry : std::filesystem::directory_iterator(scratchDir, ec)) {
    // A flight handed off has its snapshot "<YYYYMMDD-HHMM>.crd" here.
    const std::string name = entry.path().filename().string();
    int year = 0, month = 0, day = 0;
    if (name.size() != 17 || !name.ends_with(".crd") ||
        std::sscanf(name.c_str(), "%4d%2d%2d-", &year, &month, &day) != 3 || month < 1 || month > 12) {
      continue;
    }
    const std::string base = name.substr(0, name.size() - 4);
    std::tm launch{};
    launch.tm_year = year - 1900;
    launch.tm_mon = month - 1;
    launch.tm_mday = day;
    const ArchiveSubdirs sub = archiveSubdirs(launch);
    const std::string flight = root + sub.year + sub.month + "/" + base;
    // Only next to a flight that is there.
    if (std::filesystem::exists(flight + ".crd", ec)) {
      kept += keepProducts({(std::filesystem::path(scratchDir) / base).string(), flight});
    }
  }
  return kept;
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
  // A stray Enter must not start the processor.
  request.defaultAnswer = platform::PromptAnswer::No;
  std::weak_ptr<TelegramHandOff *> self = self_;
  const std::string k = kind;
  questions_->ask(request, [self, k](platform::PromptAnswer answer) {
    const auto alive = self.lock();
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
  // The temperature of the file the processor reads.
  const telemetry::TelemetryChannel channel = state_.Channels[config_.TelemetrySource == 1 ? 1 : 0].get();
  const double pressure =
      pressure_.step(height, channel.TempInvalid ? std::nullopt : std::optional<double>(channel.Temperature));
  if (prelimPending_ && pressure <= kPrelimReportHpa) {
    prelimPending_ = false;
    report(Report::Preliminary);
  }
}

void TelegramHandOff::flightStarted() {
  pressure_.start(config_.RecentGroundPres, config_.RecentGroundTemp);
  prelimPending_ = true;
}

void TelegramHandOff::flightEnded() {
  prelimPending_ = false;
  report(Report::Complete);
}

void TelegramHandOff::report(Report which) {
  auto job = prepareReport(which);
  if (!job) {
    return;
  }
  if (reportRoute_) {
    reportRoute_(*job);
  } else {
    makeReport(*job);
  }
}

std::optional<TelegramHandOff::ReportJob> TelegramHandOff::prepareReport(Report which) const {
  const bool preliminary = which == Report::Preliminary;
  const uint32_t setting = preliminary ? config_.PrelimBufrReport : config_.FinalBufrReport;
  // Only the processor of type 1 knows the report, and only its information
  // file has the launch in universal time.
  if (setting == 0 || config_.AeroProcessorType != 1 || config_.AeroProcessorName.empty()) {
    return std::nullopt;
  }
  ReportJob job;
  job.run = prepare(kReportKind);
  // While the flight runs the processor reads the copies and leaves its
  // report beside them; it is then moved next to the records.
  const std::string base = basePath();
  job.run.processor = {config_.AeroProcessorName, "--batch", base, kReportKind, "--archive"};
  job.made = base + ".bufr";
  job.archived = FlightFileNames::basePath(config_.ArchiveFileDir, state_.FlightBase.get()) +
                 (preliminary ? ".prelim.bufr" : ".bufr");
  return job;
}

bool TelegramHandOff::makeReport(const ReportJob &job, std::string *error, std::chrono::milliseconds limit) {
  const auto fail = [error](const std::string &why) {
    if (error) {
      *error = why;
    }
    return false;
  };
  makeCopies(job.run);
  std::string why;
  const auto pid = platform::spawnProcess(job.run.processor, &why);
  if (!pid) {
    return fail("the processor cannot be started: " + why);
  }
  // The processor is waited for here, off the owner's thread; one that hangs
  // is ended so that the work behind it goes on.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::optional<int> status;
  while (!(status = platform::pollProcessExit(*pid))) {
    if (std::chrono::steady_clock::now() > deadline) {
      platform::terminateProcess(*pid, 1000);
      return fail("the processor did not end in time");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (*status != 0) {
    return fail("the processor ended with code " + std::to_string(*status));
  }
  std::error_code ec;
  if (job.made != job.archived) {
    if (!platform::copyFileDurably(job.made, job.archived, &why)) {
      return fail("the report cannot be archived: " + why);
    }
    std::filesystem::remove(job.made, ec);
  } else if (!std::filesystem::is_regular_file(job.archived, ec)) {
    return fail("the processor left no report");
  }
  return true;
}

FlightRecorder::Hooks handOffHooks(TelegramHandOff &handOff, std::function<void()> zoneBox) {
  return {[&handOff](bool on) {
            if (on) {
              handOff.flightStarted();
            }
            handOff.enablePanel(on);
          },
          [&handOff] { handOff.checkPrompts(); }, std::move(zoneBox), [&handOff] { handOff.flightEnded(); }};
}

} // namespace station
