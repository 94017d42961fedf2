#include "station/training_run.h"

#include "platform/loopback.h"
#include "platform/process.h"
#include <csignal>
#include <cstdio>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace station {
namespace {

std::string number(double v) {
  // Whole numbers as such; the simulators parse either form.
  if (v == std::floor(v) && std::abs(v) < 1e9) {
    return std::to_string(static_cast<long long>(v));
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  std::string s = buf;
  for (char &c : s) {
    if (c == ',') {
      c = '.';
    }
  }
  return s;
}

// One word of a command line split by the Windows rules: quoted, with the
// backslashes before a quote doubled.
std::string quoted(const std::string &word) {
  std::string out = "\"";
  std::size_t slashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++slashes;
    } else {
      if (c == '"') {
        out.append(slashes + 1, '\\');
      }
      slashes = 0;
    }
    out += c;
  }
  out.append(slashes, '\\');
  return out + '"';
}

bool positiveNumber(const std::string &text, double &out) {
  char *end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(out) && out > 0;
}

} // namespace

int simulatedBaud(int baud, double speed) {
  const double paced = std::max(baud, 50) * std::max(speed, 1.0);
  return static_cast<int>(std::min(paced, 4000000.0));
}

std::optional<TrainingOptions> takeTrainingOptions(std::vector<std::string> &args, std::string &error) {
  TrainingOptions options;
  bool simulate = false, tuned = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--simulate") {
      simulate = true;
    } else if (a == "--flight" || a == "--speed" || a == "--burst-height") {
      if (i + 1 >= args.size()) {
        error = "missing value after " + a;
        return std::nullopt;
      }
      const std::string &v = args[++i];
      tuned = true;
      double x = 0;
      if (a == "--flight") {
        if (v.empty() || v.find_first_not_of("abcdefghijklmnopqrstuvwxyz-_0123456789") != std::string::npos) {
          error = "bad flight " + v;
          return std::nullopt;
        }
        options.flight = v;
      } else if (!positiveNumber(v, x) || (a == "--speed" && x > 1000) ||
                 (a == "--burst-height" && (x < 1000 || x > 50000))) {
        error = "bad value " + v + " for " + a;
        return std::nullopt;
      } else if (a == "--speed") {
        options.speed = x;
      } else {
        options.burstHeight = x;
      }
    } else {
      rest.push_back(a);
    }
  }
  if (!simulate) {
    if (tuned) {
      error = "--flight, --speed and --burst-height need --simulate";
    }
    return std::nullopt;
  }
  args = std::move(rest);
  return options;
}

std::filesystem::path trainingArchiveDir(const std::string &archiveRoot) {
  std::string root = archiveRoot;
  while (root.size() > 1 && root.back() == '/') {
    root.pop_back();
  }
  if (root.empty()) {
    return "training-archive";
  }
  if (root == "/") {
    return "/training-archive";
  }
  return root + "-training";
}

std::filesystem::path programDir() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(".") : self.parent_path();
}

std::filesystem::path findSimulatorDir(const std::filesystem::path &besideProgram, const char *searchPath) {
  const auto holdsSimulator = [](const std::filesystem::path &dir) {
    const std::filesystem::path sim = dir / "radar-complex-sim";
    std::error_code ec;
    return std::filesystem::is_regular_file(sim, ec) && ::access(sim.c_str(), X_OK) == 0;
  };
  if (holdsSimulator(besideProgram)) {
    return besideProgram;
  }
  const std::string path = searchPath ? searchPath : "";
  std::size_t from = 0;
  while (from <= path.size()) {
    const std::size_t colon = std::min(path.find(':', from), path.size());
    // An empty entry would mean the working directory, the station
    // directory: no program is taken from there.
    if (const std::string dir = path.substr(from, colon - from); !dir.empty() && dir.front() == '/') {
      if (holdsSimulator(dir)) {
        return dir;
      }
    }
    from = colon + 1;
  }
  return besideProgram;
}

std::filesystem::path simulatorDir() {
  return findSimulatorDir(programDir(), std::getenv("PATH"));
}

TrainingSimulators::~TrainingSimulators() {
  stop();
}

void TrainingSimulators::release() {
  if (complex_) {
    ::kill(*complex_, SIGUSR1);
  }
}

std::optional<TrainingSimulators::LaunchPoint> TrainingSimulators::launchPoint() const {
  std::FILE *f = dir_.empty() ? nullptr : std::fopen((dir_ / "launch-point").c_str(), "r");
  if (!f) {
    return std::nullopt;
  }
  LaunchPoint p;
  const bool read = std::fscanf(f, "%lf %lf %lf", &p.azimuthDeg, &p.elevationDeg, &p.rangeKm) == 3;
  std::fclose(f);
  if (!read || !std::isfinite(p.azimuthDeg) || !std::isfinite(p.elevationDeg) || !std::isfinite(p.rangeKm)) {
    return std::nullopt;
  }
  return p;
}

bool TrainingSimulators::start(const std::filesystem::path &binDir, const TrainingOptions &options, int baud,
                               std::string &error) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "orlend-training-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    error = "cannot create a directory for the simulator's lines";
    return false;
  }
  dir_ = tmpl;
  baud_ = baud;
  std::vector<std::string> argv = {(binDir / "radar-complex-sim").string(),
                                   "--link",
                                   dir_.string(),
                                   "--baud",
                                   std::to_string(simulatedBaud(baud, options.speed)),
                                   "--flight",
                                   options.flight,
                                   "--speed",
                                   number(options.speed),
                                   "--launch-after",
                                   "86400", // until the operator lets the balloon go
                                   "--exit-with-parent",
                                   std::to_string(::getpid())};
  if (options.stationHeight > 0) {
    argv.insert(argv.end(), {"--station-height", number(std::min(options.stationHeight, 5000.0))});
  }
  if (options.burstHeight) {
    argv.insert(argv.end(), {"--burst-height", number(*options.burstHeight)});
  }
  if (const auto &site = options.site;
      site && std::abs(site->latitude) <= 90 && std::abs(site->longitude) <= 180) {
    argv.insert(argv.end(), {"--site", number(site->latitude) + "," + number(site->longitude), "--calendar",
                             std::to_string(static_cast<long long>(site->now))});
  }
  complex_ = platform::spawnProcess(argv, &error);
  if (!complex_) {
    return false;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (std::filesystem::exists(dir_ / "data") && std::filesystem::exists(dir_ / "selector")) {
      return true;
    }
    if (const auto code = platform::pollProcessExit(*complex_)) {
      complex_.reset();
      error = "radar-complex-sim ended with code " + std::to_string(*code);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  error = "radar-complex-sim did not open its lines";
  stop();
  return false;
}

std::string TrainingSimulators::serverCommand(const std::filesystem::path &binDir,
                                              const TrainingOptions &options, int kind) {
  if (serverPort_ == 0) {
    serverPort_ = platform::freeLoopbackPort();
  }
  if (serverPort_ == 0) {
    return {};
  }
  std::string line = quoted((binDir / "radar-server-sim").string());
  for (const std::string &word :
       {std::string("--port"), std::to_string(serverPort_), std::string("--kind"), std::to_string(kind),
        std::string("--flight"), options.flight, std::string("--speed"), number(options.speed),
        std::string("--exit-with-parent"), std::to_string(::getpid())}) {
    line += ' ' + word;
  }
  return line;
}

void TrainingSimulators::stop() {
  if (complex_) {
    platform::terminateProcess(*complex_);
    complex_.reset();
  }
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }
}

std::string TrainingSimulators::dataLine() const {
  return (dir_ / "data").string() + ":baud=" + std::to_string(baud_) + " parity=n data=8 stop=1";
}

std::string TrainingSimulators::selectorLine() const {
  return (dir_ / "selector").string();
}

} // namespace station
