// radar-complex-sim: the six radar modules and the line selector behind two
// pseudo-terminals, for the station's serial link.
#include "platform/package_version.h"
#include "simsupport/parent_watch.h"
#include "simulator.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> g_stop{false};
std::atomic<bool> g_release{false};
int g_wake[2] = {-1, -1};

void onSignal(int signal) {
  if (signal == SIGUSR1) {
    g_release = true;
  } else {
    g_stop = true;
  }
  if (g_wake[1] >= 0) {
    const char c = 1;
    (void)!::write(g_wake[1], &c, 1);
  }
}

const char *kUsage = "usage: radar-complex-sim --link DIR [options]\n"
                     "  --link DIR          create DIR/data and DIR/selector (links to the two ptys)\n"
                     "  --baud N            pace reply bytes at N baud (default 9600)\n"
                     "  --seed N            seed of the fault generator (default 1)\n"
                     "  --silent MODULE     the module never answers (mpp, mid, msp, mtlm, miu, mapch,\n"
                     "                      an index 0-5 or a line address); may be repeated\n"
                     "  --corrupt P         flip a reply byte with probability P\n"
                     "  --bad-checksum P    spoil the checksum with probability P\n"
                     "  --wrong-echo P      answer with a wrong echo byte with probability P\n"
                     "  --truncate P        cut the reply short with probability P\n"
                     "  --garbage P         send noise before the reply with probability P\n"
                     "  --slow-bytes MS     extra gap between reply bytes\n"
                     "  --trace FILE        write every request and reply to FILE\n"
                     "  --calib A,B,C,R01,R02,K,N,M  the sonde's calibration for telemetry counts\n"
                     "  --flight KIND       fly a sounding of the flight model (isa, midlatitude);\n"
                     "                      without it the sonde stands at the launch point\n"
                     "  --speed FACTOR      simulated flight seconds per second (default 1)\n"
                     "  --launch-after S    release the balloon S seconds after the start (default 0);\n"
                     "                      SIGUSR1 releases it at once\n"
                     "  --station-height M  height of the radar above sea level (default 0)\n"
                     "  --sonde R,AZ,EL     without --flight: the sonde stands at R km, AZ and EL degrees\n"
                     "  --antenna AZ,EL     the antenna's angle codes at start (default 0,0)\n"
                     "  --site LAT,LON      with --flight: the launch site, degrees north and east; the\n"
                     "                      sun there heats the temperature sensor by day\n"
                     "  --calendar UTC      with --site: the simulated time at the start, seconds since\n"
                     "                      1970 (default: now); it runs --speed times faster\n"
                     "  --burst-height M    height of the balloon's burst above sea level\n"
                     "                      (with --flight, DIR/launch-point holds the balloon's\n"
                     "                      azimuth and elevation in degrees and range in km before\n"
                     "                      the release)\n"
                     "  --truth FILE        write where the sonde really is, every 20 ms, to FILE\n";

bool probability(const std::string &text, double &out) {
  char *end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && out >= 0.0 && out <= 1.0;
}

bool integer(const std::string &text, long min, long max, long &out) {
  char *end = nullptr;
  out = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0' && out >= min && out <= max;
}

bool calibration(const std::string &text, radarsim::SondeCalibration &cal) {
  std::vector<double> v;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    char *end = nullptr;
    v.push_back(std::strtod(item.c_str(), &end));
    if (item.empty() || *end != '\0') {
      return false;
    }
  }
  if (v.size() != 8) {
    return false;
  }
  cal = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
  return true;
}

bool positive(const std::string &text, double &out) {
  char *end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(out) && out >= 0.0;
}

} // namespace

int main(int argc, char **argv) {
  radarsim::SimConfig config;
  std::optional<flightmodel::AtmosphereKind> flight;
  double speed = 1.0, launchAfter = 0.0, stationHeight = 0.0;
  std::optional<double> burstHeight;
  std::optional<pid_t> parent;
  std::optional<radarsim::SondeView> standing;
  std::optional<radarsim::SunSite> site;
  std::optional<double> calendar;
  if (platform::printVersionIfAsked(argc, argv, "radar-complex-sim")) {
    return 0;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  auto fail = [](const std::string &why) {
    std::cerr << "radar-complex-sim: " << why << "\n" << kUsage;
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage << simsupport::kExitWithParentUsage;
      return 0;
    }
    if (i + 1 >= args.size()) {
      return fail("missing value after " + a);
    }
    const std::string v = args[++i];
    long n = 0;
    double p = 0;
    if (a == "--link") {
      config.linkDir = v;
    } else if (a == "--baud") {
      if (!integer(v, 50, 4000000, n)) {
        return fail("bad baud rate " + v);
      }
      config.baud = int(n);
    } else if (a == "--seed") {
      if (!integer(v, 0, 0xFFFFFFFFL, n)) {
        return fail("bad seed " + v);
      }
      config.seed = unsigned(n);
    } else if (a == "--silent") {
      const int address = radarsim::moduleAddressOf(v);
      if (address < 0) {
        return fail("unknown module " + v);
      }
      config.silent.insert(uint8_t(address));
    } else if (a == "--slow-bytes") {
      if (!integer(v, 0, 10000, n)) {
        return fail("bad gap " + v);
      }
      config.faults.slowBytesMs = int(n);
    } else if (a == "--corrupt" || a == "--bad-checksum" || a == "--wrong-echo" || a == "--truncate" ||
               a == "--garbage") {
      if (!probability(v, p)) {
        return fail("bad probability " + v + " for " + a);
      }
      double &slot = a == "--corrupt"        ? config.faults.corrupt
                     : a == "--bad-checksum" ? config.faults.badChecksum
                     : a == "--wrong-echo"   ? config.faults.wrongEcho
                     : a == "--truncate"     ? config.faults.truncate
                                             : config.faults.garbage;
      slot = p;
    } else if (a == "--flight") {
      flight = flightmodel::parseAtmosphereKind(v);
      if (!flight) {
        return fail("unknown flight " + v + " (isa or midlatitude)");
      }
    } else if (a == "--speed") {
      if (!positive(v, speed) || speed == 0.0) {
        return fail("bad speed factor " + v);
      }
    } else if (a == "--launch-after") {
      if (!positive(v, launchAfter)) {
        return fail("bad launch delay " + v);
      }
    } else if (a == "--station-height") {
      if (!positive(v, stationHeight) || stationHeight > 5000) {
        return fail("bad station height " + v);
      }
    } else if (a == "--burst-height") {
      double m = 0;
      if (!positive(v, m) || m < 1000 || m > 50000) {
        return fail("bad burst height " + v + " (1000 to 50000 m)");
      }
      burstHeight = m;
    } else if (a == "--site") {
      std::vector<double> x;
      if (!radarsim::optionNumbers(v, 2, x) || std::abs(x[0]) > 90 || std::abs(x[1]) > 180) {
        return fail("--site needs LAT,LON: degrees north (-90 to 90) and east (-180 to 180)");
      }
      site = radarsim::SunSite{x[0], x[1], 0};
    } else if (a == "--calendar") {
      double utc = 0;
      if (!positive(v, utc)) {
        return fail("bad calendar time " + v);
      }
      calendar = utc;
    } else if (a == "--exit-with-parent") {
      pid_t pid = 0;
      if (!simsupport::parseParentPid(v, pid)) {
        return fail("bad parent process id " + v);
      }
      parent = pid;
    } else if (a == "--sonde") {
      std::vector<double> x;
      if (!radarsim::optionNumbers(v, 3, x) || x[0] < 0 || x[0] > 500 || x[2] < -90 || x[2] > 90) {
        return fail("--sonde needs R,AZ,EL: km 0-500, degrees, elevation -90 to 90");
      }
      radarsim::SondeView view = radarsim::LaunchPointSonde().at(0);
      view.rangeKm = x[0];
      view.azimuthDeg = std::fmod(std::fmod(x[1], 360.0) + 360.0, 360.0);
      view.elevationDeg = x[2];
      view.heightM = 1000 * x[0] * std::sin(x[2] * M_PI / 180.0);
      standing = view;
    } else if (a == "--antenna") {
      std::vector<double> x;
      if (!radarsim::optionNumbers(v, 2, x) || std::abs(x[0]) > 32000 || x[1] < -500 || x[1] > 10500) {
        return fail("--antenna needs AZ,EL angle codes (azimuth within 32000, elevation -500 to 10500)");
      }
      config.antenna = std::make_pair(x[0], x[1]);
    } else if (a == "--truth") {
      config.truthPath = v;
    } else if (a == "--trace") {
      config.tracePath = v;
    } else if (a == "--calib") {
      if (!calibration(v, config.calibration)) {
        return fail("--calib needs eight numbers A,B,C,R01,R02,K,N,M");
      }
    } else {
      return fail("unknown option " + a);
    }
  }
  if (config.linkDir.empty()) {
    return fail("--link DIR is required");
  }
  if (!std::filesystem::is_directory(config.linkDir)) {
    return fail("no directory " + config.linkDir.string());
  }

  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    return fail("cannot create a pipe");
  }
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGUSR1, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  if (parent && !simsupport::exitWithParent(*parent)) {
    std::cerr << "radar-complex-sim: the parent process has gone\n";
    return 1;
  }

  std::unique_ptr<radarsim::SondeSource> sonde;
  if (flight) {
    flightmodel::FlightSettings settings;
    settings.atmosphere = *flight;
    settings.stationHeight = stationHeight;
    if (burstHeight) {
      settings.burstHeight = *burstHeight;
    }
    settings.burstHeight = std::max(settings.burstHeight, stationHeight + 1000.0);
    if (site) {
      site->calendarAtStart = calendar.value_or(double(std::time(nullptr)));
    }
    sonde = std::make_unique<radarsim::FlightSonde>(settings, speed, launchAfter, site);
  } else {
    sonde = standing ? std::make_unique<radarsim::LaunchPointSonde>(*standing)
                     : std::make_unique<radarsim::LaunchPointSonde>();
  }
  if (flight) {
    // Where the balloon waits, for a station that aims at it by itself.
    const radarsim::SondeView pad = sonde->at(0);
    std::FILE *f = std::fopen((config.linkDir / "launch-point").c_str(), "w");
    if (f) {
      std::fprintf(f, "%.4f %.4f %.4f\n", pad.azimuthDeg, pad.elevationDeg, pad.rangeKm);
      std::fclose(f);
    }
  }
  radarsim::Simulator sim(config, *sonde);
  std::string error;
  if (!sim.start(error)) {
    sim.removeLinks();
    std::cerr << "radar-complex-sim: " << error << "\n";
    return 1;
  }
  std::cout << "radar-complex-sim: ready, " << (config.linkDir / "data").string() << " and "
            << (config.linkDir / "selector").string() << " at " << config.baud << " baud" << std::endl;
  sim.run(g_stop, g_wake[0], &g_release);
  sim.removeLinks();
  std::cout << "radar-complex-sim: stopped" << std::endl;
  return 0;
}
