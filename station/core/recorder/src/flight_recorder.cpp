#include "station/flight_recorder.h"

#include "station/flight_record_format.h"
#include "station/operator_protocol.h"
#include "station/station_config.h"
#include "station/strformat.h"
#include "station/work_log.h"
#include "telemetry/measurement_state.h"
#include "telemetry/sonde_catalogue.h"

namespace station {

namespace {

std::tm localTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Channel 0 is written as invalid only from its second invalid tick in a row,
// so one bad reading still shows the last value; the flags of this tick
// become those of the previous one for the next.
std::pair<double, double> channel0Values(telemetry::TelemetryChannel &ch) {
  const double t = ch.TempInvalid && ch.TempInvalidBefore ? kInvalidTelemetry : ch.Temperature;
  const double u = ch.HumInvalid && ch.HumInvalidBefore ? kInvalidTelemetry : ch.Humidity;
  ch.TempInvalidBefore = ch.TempInvalid;
  ch.HumInvalidBefore = ch.HumInvalid;
  return {t, u};
}

// Channel 1 is written as invalid as soon as it is.
std::pair<double, double> channel1Values(const telemetry::TelemetryChannel &ch) {
  return {ch.TempInvalid ? kInvalidTelemetry : ch.Temperature,
          ch.HumInvalid ? kInvalidTelemetry : ch.Humidity};
}

// A coordinate row from one fix: range, azimuth and elevation of the same step.
std::string crdRow(unsigned t, const telemetry::SondeFix &fix) {
  return crdLine(t, fix.Range * 1000, stationRadians(fix.Azimuth), stationRadians(fix.Elevation));
}

} // namespace

FlightRecorder::FlightRecorder(const StationConfig &config, const CRuzSondes &sondes,
                               telemetry::MeasurementState &state, WorkLog &log, OperatorProtocol &protocol,
                               FlightClock clock)
    : config_(config), sondes_(sondes), state_(state), log_(log), protocol_(protocol),
      clock_(std::move(clock)) {}

FlightRecorder::~FlightRecorder() = default;

bool FlightRecorder::running() const {
  return state_.FlightRunning != 0;
}

std::string FlightRecorder::basePath() const {
  return FlightFileNames::basePath(config_.ArchiveFileDir, state_.FlightBase.get());
}

bool FlightRecorder::openFile(platform::TextFileWriter &file, const std::string &path) {
  if (file.open(path, platform::OpenMode::Truncate, platform::Share::DenyWrite)) {
    return true;
  }
  // The record goes on with the other files; this one's rows are skipped.
  log_.writef("*Flight file cannot be created: \"%s\"", path.c_str());
  return false;
}

void FlightRecorder::writeInfo(const std::string &path, std::time_t start) {
  platform::TextFileWriter info;
  if (!openFile(info, path)) {
    return;
  }
  FlightInfo v;
  v.stationIndex = config_.StationIndex;
  v.longitude = config_.StationLongitude;
  v.latitude = config_.StationLattitude;
  v.altitude = config_.StationAltitude;
  v.groundPressure = config_.RecentGroundPres;
  v.groundWindDirection = config_.RecentGroundWD;
  v.groundWindSpeed = config_.RecentGroundWS;
  const telemetry::GroundDeviation check = state_.OnGroundError.get();
  v.humidityError = check.Humidity;
  v.temperatureError = check.Temperature;
  if (config_.AeroProcessorType == 1) {
    std::tm utc{};
    gmtime_r(&start, &utc);
    v.start = utc;
  } else if (config_.AeroProcessorType == 2) {
    v.start = localTime(start);
  }
  v.cloud = config_.RecentGroundNebu;
  v.fmCode = sondes_.entryOrFresh(config_.RecentSondeType).FMCode;
  info.write(infoText(v));
}

void FlightRecorder::start() {
  if (running()) {
    closeRecordFiles();
  }
  // The acquisition thread stamps its raw rows from FlightStartTick as soon
  // as FlightRunning is set; give it a current value before, the final one at
  // the end.
  state_.FlightStartTick = clock_.tickCount();
  state_.FlightRunning = 1;

  const std::vector<int32_t> times = state_.PreLaunchTimes.get();
  const std::time_t launch = clock_.now() - (times.empty() ? 0 : times.back());
  state_.FlightStartTime.set(launch);
  state_.FlightBase.set(FlightFileNames::base(launch));
  const std::string base = basePath();

  const std::string movedTo = moveAsideEarlierFlight(base, base + FlightFileNames::kProtocol);
  if (!movedTo.empty()) {
    log_.writef("Flight: files of an earlier flight \"%s\" moved to \"%s\"", base.c_str(), movedTo.c_str());
  }

  const FlightFileNames::RecordExtensions ext = FlightFileNames::recordExtensions(config_.TelemetrySource);
  openFile(crd_, base + ext.coordinates);
  writeInfo(base + ext.info, launch);
  if (ext.channel0 && ext.channel1) {
    openFile(telemetryA_, base + ext.channel0);
    openFile(telemetryB_, base + ext.channel1);
  }

  // The values at the moment of launch. A detected launch has its first kept
  // sample at time 0, taken at that moment; now the sonde is already well up.
  const std::vector<telemetry::LaunchSample> samples = state_.PreLaunchSamples.get();
  const std::size_t backlog = samples.size() > 1 ? std::min(samples.size() - 1, times.size()) : 0;
  if (backlog > 0 && times[0] == 0) {
    crd_.write(crdLine(0, samples[0].range, samples[0].azimuth, samples[0].elevation));
  } else {
    crd_.write(crdRow(0, state_.Fix.get()));
  }
  const std::string ground = tuLine(0, config_.RecentGroundTemp, config_.RecentGroundHumy);
  telemetryA_.write(ground);
  telemetryB_.write(ground);

  // The samples of the early ascent, all but the newest, which is the
  // moment the record opens.
  for (std::size_t i = 0; i < backlog; ++i) {
    const telemetry::LaunchSample &s = samples[i];
    crd_.write(crdLine(unsigned(times[i]), s.range, s.azimuth, s.elevation));
  }
  for (std::size_t i = 0; i < backlog; ++i) {
    const telemetry::LaunchSample &s = samples[i];
    telemetryA_.write(tuLine(unsigned(times[i]), s.temperature0, s.humidity0));
    telemetryB_.write(tuLine(unsigned(times[i]), s.temperature1, s.humidity1));
  }

  state_.GroundLayerPending = 1;
  state_.KN4ABPending = 1;

  protocol_.moveTo(base + FlightFileNames::kProtocol);
  protocol_.write(strftimeString("\n* Время выпуска: %d/%m/%Y %H:%M\n", localTime(launch)));
  log_.write("Flight: begun");
  if (hooks_.enableTelegramPanel) {
    hooks_.enableTelegramPanel(true);
  }
  state_.AutoZoneSwitch = 1;
  if (hooks_.autoZoneSwitchSet) {
    hooks_.autoZoneSwitchSet();
  }
  state_.FlightStartTick = clock_.tickCount();
}

void FlightRecorder::tick() {
  // Channel 1 goes stale whether or not a flight runs.
  ageServerChannel(*ages_, config_.ProtocolDelay, state_.Channels[1]);
  if (!running()) {
    return;
  }
  const std::vector<int32_t> times = state_.PreLaunchTimes.get();
  const unsigned t = (clock_.tickCount() - state_.FlightStartTick.load()) / 1000u +
                     unsigned(times.empty() ? 0 : times.back());

  crd_.write(crdRow(t, state_.Fix.get()));
  const auto a = state_.Channels[0].update(channel0Values);
  telemetryA_.write(tuLine(t, a.first, a.second));
  const auto b = state_.Channels[1].read(channel1Values);
  telemetryB_.write(tuLine(t, b.first, b.second));

  if (hooks_.recordTicked) {
    hooks_.recordTicked();
  }
}

void FlightRecorder::closeRecordFiles() {
  crd_.close();
  telemetryA_.close();
  telemetryB_.close();
}

void FlightRecorder::end() {
  state_.FlightRunning = 0;
  closeRecordFiles();
  protocol_.write(strftimeString("\n* Зондирование прекращено: %d/%m/%Y %H:%M\n", localTime(clock_.now())));
  log_.write("Flight: ended");
}

void FlightRecorder::abandon() {
  state_.PreLaunchTimes.set({});
  if (hooks_.enableTelegramPanel) {
    hooks_.enableTelegramPanel(false);
  }
  trace_.close();
  if (running()) {
    state_.FlightRunning = 0;
    closeRecordFiles();
  }
}

} // namespace station
