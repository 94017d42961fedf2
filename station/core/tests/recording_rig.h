#pragma once
// A station directory for the recording path: its configuration hive, archive
// and scratch directories, and a sounding of the flight model with the
// antenna pointed at the launch point. For the recording-station program
// radar-complex-sim flies it behind pseudo-terminals; a test that runs the
// path in its own process puts the model behind its link itself.
#include "flightmodel/flightmodel.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/textfile.h"
#include "testing/radar_sim_process.h"

#include <bit>
#include <cmath>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

// Starts argv with standard output into `out`; waits up to `timeout`
// seconds. The exit status, or -1 on a time-out (the program is killed).
inline int runToFile(const std::vector<std::string> &argv, const std::filesystem::path &out,
                     int timeout = 120) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char *> args;
  for (const auto &a : argv) {
    args.push_back(const_cast<char *>(a.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return -1;
  }
  for (int waited = 0; waited < timeout * 100; ++waited) {
    if (const auto status = platform::pollProcessExit(pid)) {
      return *status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  platform::terminateProcess(pid);
  return -1;
}

// Waits for a condition with a generous ceiling.
template <class F> bool waitUntil(F done, std::chrono::seconds ceiling) {
  const auto deadline = std::chrono::steady_clock::now() + ceiling;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

struct RecordingRig {
  static constexpr double kSpeed = 20;
  static constexpr std::time_t kNight = 1768435200; // 2026-01-15 00:00 UTC: no radiation correction

  TempDir station;
  flightmodel::FlightSettings settings;
  std::unique_ptr<flightmodel::Flight> flight;
  std::unique_ptr<RadarSimProcess> sim;

  std::filesystem::path hive() const { return station / "hive"; }
  std::filesystem::path archive() const { return station / "archive"; }
  std::filesystem::path scratch() const { return station / "scratch"; }
  std::filesystem::path argvLog() const { return station / "argv.txt"; }

  // The antenna's angle code of an angle in radians.
  static long code(double radians) { return std::lround(radians * 180 / M_PI / 0.018); }

  // With radar-complex-sim releasing the balloon `launchAfter` real seconds
  // after its start; without a launch delay no simulator is started.
  explicit RecordingRig(std::optional<double> launchAfter) {
    settings.atmosphere = flightmodel::AtmosphereKind::Midlatitude;
    flight = std::make_unique<flightmodel::Flight>(settings);
    const flightmodel::SondeState pad = flight->at(0);
    if (launchAfter) {
      sim = std::make_unique<RadarSimProcess>(std::vector<std::string>{
          "--baud", "115200", "--flight", "midlatitude", "--speed", std::to_string(kSpeed), "--launch-after",
          std::to_string(*launchAfter), "--antenna",
          std::to_string(code(pad.radar.azimuth)) + "," + std::to_string(code(pad.radar.elevation))});
    }
    std::filesystem::create_directories(hive());
    std::filesystem::create_directories(archive());
    std::filesystem::create_directories(scratch());
    ::setenv("WINREG_DIR", hive().c_str(), 1);
    ::setenv("AERO_ARGV_LOG", argvLog().c_str(), 1);
    writeConfig(pad);
  }
  ~RecordingRig() {
    ::unsetenv("WINREG_DIR");
    ::unsetenv("AERO_ARGV_LOG");
  }

  // What the operator entered: the station, the ground observation as read
  // from the instruments, a fast line and the stand-in processor.
  void writeConfig(const flightmodel::SondeState &ground) {
    namespace reg = platform::registry;
    auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
    ASSERT_TRUE(key);
    auto real = [&](const char *name, double v) {
      key->setDword(name, std::bit_cast<uint32_t>(float(std::round(v * 10) / 10)));
    };
    key->setString("ArchiveFileDir", archive().string());
    key->setString("TempFileDir", scratch().string());
    if (sim) {
      key->setString("LineComm", sim->lineComm("115200,n,8,1"));
      key->setString("LineSel", sim->lineSel());
      key->setDword("LoopDelay", 5);
    }
    key->setDword("DistanceShift", 0);
    key->setDword("AeroProcessorType", 1);
    key->setString("AeroProcessorName", std::string(AERO_BIN_DIR) + "/argv-recorder");
    key->setDword("StationIndex", 27612);
    key->setString("StationLocation", "Долгопрудный");
    real("RecentGroundTemp", ground.temperature);
    real("RecentGroundHumy", ground.humidity);
    real("RecentGroundPres", ground.pressure);
    real("RecentGroundWD", std::round(ground.wind.direction));
    real("RecentGroundWS", std::round(ground.wind.speed));
    key->setString("RecentGroundNebu", "70502");
  }

  std::optional<pid_t> start(std::vector<std::string> options) {
    std::vector<std::string> argv = {std::string(AERO_BIN_DIR) + "/recording-station",
                                     "--dir",
                                     station.path().string(),
                                     "--speed",
                                     std::to_string(kSpeed),
                                     "--epoch",
                                     std::to_string(kNight)};
    argv.insert(argv.end(), options.begin(), options.end());
    return platform::spawnProcess(argv);
  }

  // The month directory the station records into and the flight's base there.
  std::string base() const {
    for (const auto &year : std::filesystem::directory_iterator(archive())) {
      for (const auto &month : std::filesystem::directory_iterator(year.path())) {
        for (const auto &f : std::filesystem::directory_iterator(month.path())) {
          if (f.path().extension() == ".crd") {
            return (f.path().parent_path() / f.path().stem()).string();
          }
        }
      }
    }
    return {};
  }
  std::vector<std::string> workLog() const {
    return platform::readTextLines(station / "orlend_log.txt").value_or(std::vector<std::string>{});
  }
  bool logged(const std::string &message) const {
    for (const auto &line : workLog()) {
      if (line.size() > 18 && line.substr(18) == message) {
        return true;
      }
    }
    return false;
  }
};

// Rows of a record file, each split at the tabs; `whole` is false when the
// file does not end with a line end or a line lacks a column or a number.
struct Rows {
  std::vector<std::vector<double>> rows;
  bool whole = true;
};

inline Rows readRows(const std::filesystem::path &file, std::size_t columns) {
  Rows r;
  const std::string bytes = readBytes(file);
  r.whole = bytes.empty() || bytes.ends_with("\r\n");
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    const std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::vector<double> values;
    std::size_t p = 0;
    while (p <= line.size()) {
      const std::size_t tab = line.find('\t', p);
      const std::string cell = line.substr(p, tab == std::string::npos ? std::string::npos : tab - p);
      char *rest = nullptr;
      values.push_back(std::strtod(cell.c_str(), &rest));
      r.whole = r.whole && !cell.empty() && *rest == '\0';
      p = tab == std::string::npos ? line.size() + 1 : tab + 1;
    }
    r.whole = r.whole && values.size() == columns;
    r.rows.push_back(values);
    if (end == std::string::npos) {
      break;
    }
    start = end + 2;
  }
  return r;
}
