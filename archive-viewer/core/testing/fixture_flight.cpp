#include "fixture_flight.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>

namespace arcdata::fixture {

namespace {

constexpr double kAscent = 5.0; // m/s

double temperatureAt(double z) {
  return z < 11000 ? 15 - 0.0065 * z : -56.5 + 0.001 * (z - 11000);
}
double humidityAt(double z) {
  return std::max(5.0, 85 - z / 250);
}
double pressureAt(double z) {
  if (z < 11000) {
    return 1013.25 * std::pow(1 - 2.25577e-5 * z, 5.25588);
  }
  return 226.32 * std::exp(-(z - 11000) / 6341.6);
}
// Wind towards which the sonde drifts (m/s east, north), a jet near 10 km.
double windEast(double z) {
  return 5 + 25 * std::exp(-std::pow((z - 10000) / 3000, 2));
}
double windNorth(double z) {
  return 2 + z / 5000;
}

struct Position {
  double x = 0, y = 0, z = 0;
};

class Writer {
public:
  explicit Writer(const std::filesystem::path &p) : out_(p, std::ios::binary | std::ios::trunc) {}
  void line(const std::string &utf8) { out_ << platform::utf8ToCp1251(utf8) << "\r\n"; }

private:
  std::ofstream out_;
};

std::string format(const char *fmt, double a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a);
  return buf;
}

void writeRecords(const FlightFiles &f, const FlightOptions &o) {
  Writer crd(f.crd);
  Writer tu(f.tu);
  Position p;
  for (int t = 0; t <= o.durationSeconds; t += o.stepSeconds) {
    const double r = std::hypot(p.x, p.y);
    const double range = std::hypot(r, p.z);
    const double az = std::fmod(std::atan2(p.x, p.y) + 2 * std::numbers::pi, 2 * std::numbers::pi);
    const double el = t == 0 ? 0.0 : std::atan2(p.z, r);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%u\t%.0f\t%.5f\t%.5f", static_cast<unsigned>(t), range, az, el);
    crd.line(buf);
    // The telemetry drops out once for a minute, as it does when the sonde fades.
    const bool fade = t >= 3000 && t < 3060;
    std::snprintf(buf, sizeof buf, "%u\t%.2f\t%.2f", static_cast<unsigned>(t),
                  fade ? 999.9 : temperatureAt(p.z), fade ? 999.9 : humidityAt(p.z));
    tu.line(buf);
    for (int k = 0; k < o.stepSeconds; ++k) {
      p.x += windEast(p.z);
      p.y += windNorth(p.z);
      p.z += kAscent;
    }
  }
  Writer info(f.info);
  for (const char *l :
       {"StationSynopticIndex:\t27612", "StationLongitude:\t37", "StationLattitude:\t55",
        "StationHeightAboveSeaLevel:\t147", "OnGroundPressure:\t1013.2", "OnGroundWindDirection:\t270.",
        "OnGroundWindVelocity:\t3.", "OnGroundHumidityError:\t0.0", "OnGroundTemperatureError:\t0.0",
        "StartYear:\t2026", "StartMonth:\t12", "StartDay:\t13", "StartHour:\t08", "StartMinute:\t00",
        "NebulosityCode:\t/////", "RadioZondType:\t90"}) {
    info.line(l);
  }
}

std::string tableRow(const char *mark, double z, bool wind) {
  const double dir = std::fmod(std::atan2(windEast(z), windNorth(z)) * 180 / std::numbers::pi + 180, 360);
  const double speed = std::hypot(windEast(z), windNorth(z));
  const double t = temperatureAt(z);
  const double u = humidityAt(z);
  std::string row = mark;
  row += format(" %6.3f", z / 1000) + format(" %6.1f", pressureAt(z)) + format(" %5.1f", t) +
         format(" %2.0f", u);
  row += wind ? format(" %3.0f", dir) + format(" %4.0f", speed) : std::string(9, ' ');
  row += format(" %4.1f", 2 + (85 - u) / 10);
  return row;
}

void writeProducts(const FlightFiles &f, const FlightOptions &o) {
  const double top = kAscent * o.durationSeconds;
  const double windTop = top * 0.9;
  Writer tae(f.tae3);
  tae.line("ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-3");
  tae.line("НАЧАЛО НАБЛЮДЕНИЙ 13.12.2026 8:00");
  tae.line("КОНЕЦ НАБЛЮДЕНИЙ  13.12.2026 10:00");
  tae.line("ВЫСОТА СОЛНЦА:    9 ГРАД.");
  tae.line("СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ: 27612");
  tae.line("КОД ОБЛАЧНОСТИ: /////");
  tae.line("ПРИЗЕМНАЯ ОШИБКА ТЕМПЕРАТУРЫ :    0.0 ГРАД.");
  tae.line("ПРИЗЕМНАЯ ОШИБКА ВЛАЖНОСТИ :      0 %");
  tae.line("        H      P     T  U   D    V   TD");
  for (double z = 0; z < top; z += z < 3000 ? 500 : 1000) {
    tae.line(tableRow(z == 11000 ? "ТР" : "  ", z, z <= windTop));
  }
  Writer kn4(f.kn4);
  kn4.line("ЗЦЗЦ 0801 ТТАА 63081 27612 99013 15056 27005 00120 14256 27510=");
  kn4.line("ТТББ 63080 27612 00013 15056 11850 07656 22700 -45.3=");
  kn4.line("ППББ 63080 27612 90012 27005 27510 28015=");
  kn4.line("ТТЦЦ 63081 27612 70850 63158 28530=");
  std::ofstream sp(f.spoints, std::ios::binary | std::ios::trunc);
  const double heights[] = {0, 2500, 6000, 11000, 16000, 22000};
  for (int block = 0; block < 4; ++block) {
    sp << 6 << "\r\n";
    for (double z : heights) {
      const double v = block == 0   ? std::fmod(std::atan2(windEast(z), windNorth(z)) * 57.29578 + 180, 360)
                       : block == 1 ? std::hypot(windEast(z), windNorth(z))
                       : block == 2 ? temperatureAt(z)
                                    : humidityAt(z);
      sp << z << '\t' << v << "\r\n";
    }
  }
}

} // namespace

double heightAt(double t) {
  return kAscent * t;
}

FlightFiles writeFlight(const std::filesystem::path &folder, const std::string &base,
                        const FlightOptions &options) {
  std::filesystem::create_directories(folder);
  FlightFiles f;
  const std::filesystem::path b = folder / base;
  f.crd = b.string() + ".crd";
  f.tu = b.string() + ".tu";
  f.info = b.string() + ".info";
  writeRecords(f, options);
  if (options.products) {
    f.tae3 = b.string() + ".TAE3";
    f.kn4 = b.string() + ".KN4";
    f.spoints = b.string() + ".SPoints";
    writeProducts(f, options);
  }
  return f;
}

} // namespace arcdata::fixture
