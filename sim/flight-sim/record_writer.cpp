#include "record_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ostream>
#include <stdexcept>

namespace flightsim {

namespace {

void writeFile(const std::filesystem::path &path, const std::string &bytes) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int savedErrno = errno;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok)
    throw std::runtime_error("cannot write " + path.string() + ": " +
                             std::strerror(savedErrno ? savedErrno : errno));
}

std::string telemetryText(const std::vector<TelemetryRow> &rows) {
  std::string text;
  text.reserve(rows.size() * 20);
  for (const TelemetryRow &r : rows)
    text += tuLine(r.time, r.temperature, r.humidity);
  return text;
}

std::string truthText(const std::vector<flightmodel::SondeState> &truth) {
  std::string text = "time_s,height_m,pressure_hPa,temperature_C,humidity_pct,wind_direction_deg,"
                     "wind_speed_ms,east_m,north_m,slant_range_m,azimuth_rad,elevation_rad,sun_elevation_deg,"
                     "sensor_temperature_C\n";
  char line[320];
  for (const flightmodel::SondeState &s : truth) {
    std::snprintf(
        line, sizeof line, "%.0f,%.3f,%.4f,%.3f,%.3f,%.2f,%.3f,%.3f,%.3f,%.3f,%.7f,%.7f,%.3f,%.3f\n", s.time,
        s.height, s.pressure, s.temperature, s.humidity, s.wind.direction, s.wind.speed, s.east, s.north,
        s.radar.slantRange, s.radar.azimuth, s.radar.elevation, s.sunElevation, s.sensorTemperature);
    text += line;
  }
  return text;
}

} // namespace

std::vector<std::filesystem::path> writeRecord(const FlightRecord &record, const SimOptions &options) {
  std::error_code ec;
  std::filesystem::create_directories(options.outDir, ec);
  if (ec)
    throw std::runtime_error("cannot create directory " + options.outDir.string() + ": " + ec.message());

  std::vector<std::filesystem::path> written;
  auto put = [&](const std::filesystem::path &path, const std::string &bytes) {
    writeFile(path, bytes);
    written.push_back(path);
  };
  const std::filesystem::path base = options.outDir / record.base;
  auto named = [&](const char *extension) { return std::filesystem::path(base.string() + extension); };

  std::string crd;
  crd.reserve(record.coordinates.size() * 32);
  for (const CoordinateRow &c : record.coordinates)
    crd += crdLine(c.time, c.rangeKm, c.azimuthDeg, c.elevationDeg);
  put(named(".crd"), crd);
  put(named(".info"), infoText(record.info));

  // ".tu" is always the primary channel.
  const bool serverPrimary = options.telemetrySource == 1;
  put(named(".tu"), telemetryText(serverPrimary ? record.channel1 : record.channel0));
  if (options.secondChannel)
    put(named(serverPrimary ? ".tu1" : ".tu2"),
        telemetryText(serverPrimary ? record.channel0 : record.channel1));
  if (!options.truth.empty())
    put(options.truth, truthText(record.truth));
  return written;
}

int runFlightSim(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  ParseResult parsed = parseOptions(args, std::time(nullptr));
  if (parsed.help) {
    out << usageText();
    return 0;
  }
  if (!parsed.options) {
    err << "flight-sim: " << parsed.error << "\nTry 'flight-sim --help' for the options.\n";
    return 2;
  }
  try {
    FlightRecord record = simulateRecord(*parsed.options);
    for (const auto &path : writeRecord(record, *parsed.options))
      out << path.string() << "\n";
  } catch (const std::invalid_argument &e) {
    err << "flight-sim: " << e.what() << "\n";
    return 2;
  } catch (const std::exception &e) {
    err << "flight-sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

} // namespace flightsim
