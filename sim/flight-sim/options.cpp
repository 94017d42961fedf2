#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace flightsim {

namespace {

struct BadOption {
  std::string message;
};

std::string shortNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

double number(const std::string &option, const std::string &text, double lo, double hi) {
  errno = 0;
  char *end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(v))
    throw BadOption{option + " needs a number, not \"" + text + "\""};
  if (v < lo || v > hi)
    throw BadOption{option + " must lie between " + shortNumber(lo) + " and " + shortNumber(hi) + ", not " +
                    text};
  return v;
}

long long integer(const std::string &option, const std::string &text, long long lo, long long hi) {
  errno = 0;
  char *end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || end != text.c_str() + text.size() || errno != 0)
    throw BadOption{option + " needs a whole number, not \"" + text + "\""};
  if (v < lo || v > hi)
    throw BadOption{option + " must lie between " + std::to_string(lo) + " and " + std::to_string(hi) +
                    ", not " + text};
  return v;
}

std::uint64_t unsignedInteger(const std::string &option, const std::string &text) {
  errno = 0;
  char *end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || text[0] == '-' || text[0] == '+' || end != text.c_str() + text.size() || errno != 0)
    throw BadOption{option + " needs a whole number of 0 or more, not \"" + text + "\""};
  return v;
}

// A word the record files keep as one token: printable, no blanks.
std::string token(const std::string &option, const std::string &text, std::size_t maxLength) {
  bool ok = !text.empty() && text.size() <= maxLength;
  for (unsigned char c : text)
    ok = ok && c > 0x20 && c < 0x7f;
  if (!ok)
    throw BadOption{option + " needs 1 to " + std::to_string(maxLength) +
                    " printable characters without blanks, not \"" + text + "\""};
  return text;
}

bool isLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

std::time_t launchTime(const std::string &text) {
  int y, mo, d, h, mi;
  char tail;
  if (text.size() != 16 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5 ||
      text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':')
    throw BadOption{"--launch needs \"YYYY-MM-DD HH:MM\" (UTC), not \"" + text + "\""};
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1970 || y > 2099 || mo < 1 || mo > 12 || d < 1 ||
      d > days[mo - 1] + (mo == 2 && isLeap(y) ? 1 : 0) || h > 23 || mi > 59)
    throw BadOption{"--launch: no such time: \"" + text + "\""};
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  return timegm(&tm);
}

flightmodel::Wind groundWind(const std::string &text) {
  auto comma = text.find(',');
  if (comma == std::string::npos)
    throw BadOption{"--ground-wind needs DIRECTION,SPEED (degrees, m/s), not \"" + text + "\""};
  flightmodel::Wind w;
  w.direction = number("--ground-wind direction", text.substr(0, comma), 0, 360);
  w.speed = number("--ground-wind speed", text.substr(comma + 1), 0, 100);
  return w;
}

std::string baseName(const std::string &text) {
  if (text.empty() || text == "." || text == ".." || text.size() > 200 ||
      text.find('/') != std::string::npos || text.find('\0') != std::string::npos)
    throw BadOption{"--base needs a file name without \"/\", not \"" + text + "\""};
  return text;
}

// A built-in atmosphere by its name, or else a sounding file.
void atmosphere(SimOptions &o, const std::string &v) {
  if (auto kind = flightmodel::parseAtmosphereKind(v)) {
    o.atmosphere = *kind;
    o.sounding.reset();
    return;
  }
  const std::string names(flightmodel::atmosphereNames());
  if (v.empty())
    throw BadOption{"--atmosphere needs " + names + " or a sounding file"};
  try {
    o.sounding =
        std::make_shared<const flightmodel::ObservedSounding>(flightmodel::ObservedSounding::load(v));
  } catch (const std::invalid_argument &e) {
    throw BadOption{"--atmosphere: " + std::string(e.what())};
  } catch (const std::exception &) {
    throw BadOption{"--atmosphere must be " + names + ", or a readable sounding file, not \"" + v + "\""};
  }
  o.atmosphere = flightmodel::AtmosphereKind::Observed;
}

using Setter = std::function<void(SimOptions &, const std::string &)>;

const std::map<std::string, Setter> &valueOptions() {
  static const std::map<std::string, Setter> options = {
      {"--out",
       [](SimOptions &o, const std::string &v) {
         if (v.empty())
           throw BadOption{"--out needs a directory"};
         o.outDir = v;
       }},
      {"--base", [](SimOptions &o, const std::string &v) { o.base = baseName(v); }},
      {"--launch", [](SimOptions &o, const std::string &v) { o.launch = launchTime(v); }},
      {"--atmosphere", [](SimOptions &o, const std::string &v) { atmosphere(o, v); }},
      {"--step", [](SimOptions &o, const std::string &v) { o.step = int(integer("--step", v, 1, 3600)); }},
      {"--ascent", [](SimOptions &o, const std::string &v) { o.ascent = number("--ascent", v, 0.5, 50); }},
      {"--burst", [](SimOptions &o, const std::string &v) { o.burst = number("--burst", v, 1, 60000); }},
      {"--station-index",
       [](SimOptions &o, const std::string &v) {
         o.stationIndex = unsigned(integer("--station-index", v, 0, 99999));
       }},
      {"--lat", [](SimOptions &o, const std::string &v) { o.latitude = int(integer("--lat", v, -90, 90)); }},
      {"--lon",
       [](SimOptions &o, const std::string &v) { o.longitude = int(integer("--lon", v, -180, 180)); }},
      {"--alt",
       [](SimOptions &o, const std::string &v) { o.altitude = int(integer("--alt", v, -500, 9000)); }},
      {"--ground-wind", [](SimOptions &o, const std::string &v) { o.groundWind = groundWind(v); }},
      {"--cloud", [](SimOptions &o, const std::string &v) { o.cloud = token("--cloud", v, 5); }},
      {"--fm-code", [](SimOptions &o, const std::string &v) { o.fmCode = token("--fm-code", v, 3); }},
      {"--processor-type",
       [](SimOptions &o, const std::string &v) {
         o.processorType = int(integer("--processor-type", v, 0, 2));
       }},
      {"--telemetry-source",
       [](SimOptions &o, const std::string &v) {
         o.telemetrySource = int(integer("--telemetry-source", v, 0, 1));
       }},
      {"--seed", [](SimOptions &o, const std::string &v) { o.seed = unsignedInteger("--seed", v); }},
      {"--spikes",
       [](SimOptions &o, const std::string &v) { o.spikes = int(integer("--spikes", v, 0, 1000)); }},
      {"--truth",
       [](SimOptions &o, const std::string &v) {
         if (v.empty())
           throw BadOption{"--truth needs a file name"};
         o.truth = v;
       }},
  };
  return options;
}

const std::map<std::string, std::function<void(SimOptions &)>> &flagOptions() {
  static const std::map<std::string, std::function<void(SimOptions &)>> flags = {
      {"--noise", [](SimOptions &o) { o.noise = true; }},
      {"--dropouts", [](SimOptions &o) { o.dropouts = true; }},
      {"--second-channel", [](SimOptions &o) { o.secondChannel = true; }},
      {"--descent", [](SimOptions &o) { o.descent = 15; }},
  };
  return flags;
}

} // namespace

ParseResult parseOptions(const std::vector<std::string> &args, std::time_t now) {
  ParseResult result;
  SimOptions o;
  o.launch = now - now % 60;
  bool altitudeGiven = false;
  try {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string &arg = args[i];
      if (arg == "--help" || arg == "-h") {
        result.help = true;
        return result;
      }
      std::string name = arg;
      std::optional<std::string> value;
      if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
      }
      if (name == "--descent" && value) {
        o.descent = number("--descent", *value, 0.5, 100);
      } else if (auto flag = flagOptions().find(name); flag != flagOptions().end()) {
        if (value)
          throw BadOption{name + " takes no value"};
        flag->second(o);
      } else if (auto opt = valueOptions().find(name); opt != valueOptions().end()) {
        if (!value) {
          if (i + 1 >= args.size())
            throw BadOption{name + " needs a value"};
          value = args[++i];
        }
        opt->second(o, *value);
        altitudeGiven = altitudeGiven || name == "--alt";
      } else if (arg.rfind("-", 0) == 0) {
        throw BadOption{"unknown option " + name};
      } else {
        throw BadOption{"unexpected argument \"" + arg + "\""};
      }
    }
    if (o.sounding) {
      // The sounding's first level is the station.
      const double height = std::round(o.sounding->stationHeight());
      if (altitudeGiven && o.altitude != height)
        throw BadOption{"--alt must be the sounding's station height (" + shortNumber(height) +
                        " m) or left out"};
      if (height < -500 || height > 9000)
        throw BadOption{"--atmosphere: the sounding's station height " + shortNumber(height) +
                        " m lies outside -500 to 9000"};
      o.altitude = int(height);
    }
    if (!(o.burst > o.altitude))
      throw BadOption{"--burst must lie above the station height (--alt)"};
  } catch (const BadOption &bad) {
    result.error = bad.message;
    return result;
  }
  result.options = o;
  return result;
}

std::string usageText() {
  return R"(Usage: flight-sim [options]
Writes one simulated sounding as the station records it: BASE.crd, BASE.tu,
BASE.info (and BASE.tu2 or BASE.tu1), CRLF text, rows every --step seconds.

  --out DIR                 directory for the files (created if missing; default .)
  --base NAME               file base (default: launch time as %Y%m%d-%H%M, local time)
  --launch "YYYY-MM-DD HH:MM"  launch time, UTC (default: now)
  --atmosphere KIND|FILE    isa, isa-dry, midlatitude, polar-winter, jet, tropical
                            (default isa), or a sounding as a text list (PRES HGHT
                            TEMP DWPT ... columns); its first level with a
                            temperature is the station, --alt may be left out
  --step SECONDS            recording period, 1..3600 (default 10)
  --ascent M/S              ascent rate (default 5)
  --burst M                 burst height above sea level (default 32000)
  --descent[=M/S]           record the descent after the burst (default rate 15)
  --station-index N         synoptic index, 0..99999 (default 0)
  --lat DEG, --lon DEG      station position, whole degrees; longitude counted
                            positive to the west as the station does (default 55, -37)
  --alt M                   station height above sea level (default 0)
  --ground-wind DIR,SPEED   ground wind, degrees and m/s (default: the profile's)
  --cloud CODE              cloudiness code, up to 5 characters (default /////)
  --fm-code CODE            sonde type code, up to 3 characters (default //)
  --processor-type 0|1|2    1: start lines in UTC, 2: local time, 0: none (default 1)
  --telemetry-source 0|1    channel held by BASE.tu (default 0)
  --second-channel          also write the other channel (BASE.tu2 or BASE.tu1)
  --noise                   realistic sensor and radar noise
  --dropouts                telemetry gaps (999.9) and radar gaps (frozen coordinates)
  --seed N                  seed for --noise and --dropouts (default 1)
  --spikes N                N single-row temperature spikes (+5 and -5 C in turn)
                            at rows k*R/(N+1), k = 1..N, of the R rows, and N
                            range spikes (+500 and -500 m in turn) half a spacing
                            later: glitches the processor must remove
  --truth FILE.csv          also write the noise-free truth at every row
By day the sun heats the temperature sensor, as it heats a real sonde's: the
records hold what the sensor reads, the truth the air temperature.
Exit codes: 0 written, 1 a file could not be written, 2 bad options.
)";
}

} // namespace flightsim
