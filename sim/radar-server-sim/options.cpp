#include "options.h"

#include "simsupport/parent_watch.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace serversim {

const char *const kServerSimUsage =
    "usage: radar-server-sim [options]\n"
    "  --port N            TCP port on the local host (default 5050)\n"
    "  --kind K            sonde Type: 0 or 1 frequency messages, 2 value messages (default 0)\n"
    "  --rate R            frames per second (default 1)\n"
    "  --calib A,B,C,R01,R02,K,N,M[,M1]  the sonde's calibration (default the station's defaults)\n"
    "  --flight KIND       fly a sounding of the flight model (isa, midlatitude); without it\n"
    "                      the sonde stands at the launch point at 15 degrees and 65 %\n"
    "  --speed FACTOR      simulated flight seconds per second (default 1)\n"
    "  --launch-after S    release the balloon S seconds after the start (default 0)\n"
    "  --listen-after S    start listening S seconds after the start\n"
    "  --exit-after S      end S seconds after the start\n"
    "  --no-terminator P   send a frame without its zero byte with probability P\n"
    "  --short-messages P  send a message with a field missing with probability P\n"
    "  --garbage P         send a frame of random bytes with probability P\n"
    "  --seed N            seed of the fault generator (default 1)\n"
    "  --trace FILE        write every frame sent to FILE\n"
    "  --exit-with-parent PID  end (as on SIGTERM) when process PID, our parent, goes\n";

namespace {

bool number(const std::string &text, double &out) {
  if (text.empty()) {
    return false;
  }
  char *end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return *end == '\0' && errno == 0 && std::isfinite(out);
}

bool integer(const std::string &text, long long min, long long max, long long &out) {
  if (text.empty()) {
    return false;
  }
  char *end = nullptr;
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  return *end == '\0' && errno == 0 && out >= min && out <= max;
}

bool calibration(const std::string &text, flightmodel::Calibration &cal) {
  std::vector<double> v;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    double x = 0;
    if (!number(item, x)) {
      return false;
    }
    v.push_back(x);
  }
  if (v.size() != 8 && v.size() != 9) {
    return false;
  }
  cal = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v.size() == 9 ? v[8] : 0.0};
  return true;
}

} // namespace

bool parseServerSimOptions(const std::vector<std::string> &args, ServerSimOptions &o, std::string &error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (i + 1 >= args.size()) {
      error = "missing value after " + a;
      return false;
    }
    const std::string &v = args[++i];
    long long n = 0;
    double x = 0;
    auto bad = [&](const std::string &what) {
      error = "bad " + what + " " + v;
      return false;
    };
    if (a == "--port") {
      if (!integer(v, 1, 65535, n)) {
        return bad("port");
      }
      o.port = static_cast<uint16_t>(n);
    } else if (a == "--kind") {
      if (!integer(v, 0, 2, n)) {
        return bad("kind (0, 1 or 2)");
      }
      o.kind = static_cast<int>(n);
    } else if (a == "--rate") {
      if (!number(v, x) || x <= 0 || x > 1000) {
        return bad("rate");
      }
      o.rate = x;
    } else if (a == "--calib") {
      if (!calibration(v, o.calibration)) {
        error = "--calib needs eight or nine numbers A,B,C,R01,R02,K,N,M[,M1]";
        return false;
      }
    } else if (a == "--flight") {
      o.flight = flightmodel::parseAtmosphereKind(v);
      if (!o.flight) {
        error = "unknown flight " + v + " (isa or midlatitude)";
        return false;
      }
    } else if (a == "--speed") {
      if (!number(v, x) || x <= 0) {
        return bad("speed factor");
      }
      o.speed = x;
    } else if (a == "--launch-after" || a == "--listen-after" || a == "--exit-after") {
      if (!number(v, x) || x < 0 || x > 86400 * 7) {
        return bad("time");
      }
      (a == "--launch-after"   ? o.launchAfter
       : a == "--listen-after" ? o.listenAfter
                               : o.exitAfter.emplace()) = x;
    } else if (a == "--no-terminator" || a == "--short-messages" || a == "--garbage") {
      if (!number(v, x) || x < 0 || x > 1) {
        return bad("probability");
      }
      (a == "--no-terminator" ? o.noTerminator : a == "--short-messages" ? o.shortMessages : o.garbage) = x;
    } else if (a == "--seed") {
      if (!integer(v, 0, 0x7FFFFFFFFFFFFFFFLL, n)) {
        return bad("seed");
      }
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--exit-with-parent") {
      pid_t pid = 0;
      if (!simsupport::parseParentPid(v, pid)) {
        return bad("parent process id");
      }
      o.parent = pid;
    } else if (a == "--trace") {
      o.tracePath = v;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

} // namespace serversim
