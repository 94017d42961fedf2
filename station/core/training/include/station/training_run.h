#pragma once
// Training mode: the station's own simulators on private ptys and a free
// port, and the separate archive its flights go to. The real configuration
// is never written; only this run's copy points at the simulators.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace station {

// Where and when the simulated sonde flies, for the sun on its sensor.
struct TrainingSite {
  double latitude = 0;  // degrees north
  double longitude = 0; // degrees east
  std::time_t now = 0;  // the station clock's calendar time as the simulators start
};

struct TrainingOptions {
  std::string flight = "midlatitude"; // the flight model's atmosphere
  double speed = 1.0;                 // simulated seconds per second
  std::optional<double> burstHeight;  // m above sea level; the model's own without it
  double stationHeight = 0;           // m above sea level of the (simulated) radar
  std::optional<TrainingSite> site;   // without it the sun never heats the sensor
};

// Takes "--simulate", "--flight K" and "--speed N" out of args. Empty when
// there is no "--simulate"; error set for a bad value or a --flight/--speed
// without it.
std::optional<TrainingOptions> takeTrainingOptions(std::vector<std::string> &args, std::string &error);

// The training archive beside the real one: ".../archive" gives
// ".../archive-training"; an empty root (the station directory) gives
// "training-archive". The scratch directory is moved the same way.
std::filesystem::path trainingArchiveDir(const std::string &archiveRoot);

// The directory of the running program (the simulators are built beside it).
std::filesystem::path programDir();

// Where training mode finds radar-complex-sim and radar-server-sim: beside
// the program (a build tree, or both packages under one prefix), else the
// first directory of searchPath (colon-separated, as PATH) holding an
// executable radar-complex-sim; besideProgram when none does, so that the
// error names the expected place.
std::filesystem::path findSimulatorDir(const std::filesystem::path &besideProgram, const char *searchPath);
// findSimulatorDir(programDir(), $PATH).
std::filesystem::path simulatorDir();

// The pace of the simulated line's bytes: the station's baud as many times
// faster as the clock runs (the line's own time-outs stay real), within
// what the simulator takes.
int simulatedBaud(int baud, double speed);

class TrainingSimulators {
public:
  TrainingSimulators() = default;
  TrainingSimulators(const TrainingSimulators &) = delete;
  TrainingSimulators &operator=(const TrainingSimulators &) = delete;
  ~TrainingSimulators();

  // Starts radar-complex-sim from binDir on a fresh private directory and
  // waits (up to 20 s) for its links. The simulator follows this process:
  // it ends when we do, however we end.
  bool start(const std::filesystem::path &binDir, const TrainingOptions &options, int baud,
             std::string &error);
  // The command line that starts radar-server-sim for sonde Type `kind` on
  // this run's local port (chosen free on the first call). The station's
  // radar server link starts it (and restarts it) like any kind's server;
  // it follows this process too. Empty when no port is free.
  std::string serverCommand(const std::filesystem::path &binDir, const TrainingOptions &options, int kind);
  void stop();
  // The operator lets the balloon go: the simulator releases it now.
  void release();

  struct LaunchPoint {
    double azimuthDeg = 0, elevationDeg = 0, rangeKm = 0;
  };
  // Where the simulator's balloon waits before the release.
  std::optional<LaunchPoint> launchPoint() const;

  // What this run's LineComm and LineSel become.
  std::string dataLine() const;
  std::string selectorLine() const;
  uint16_t serverPort() const { return serverPort_; }
  std::optional<pid_t> complexPid() const { return complex_; }

private:
  std::filesystem::path dir_;
  int baud_ = 9600;
  std::optional<pid_t> complex_;
  uint16_t serverPort_ = 0;
};

} // namespace station
