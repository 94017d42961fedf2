// What the viewer draws and lists of BUFR soundings.
#include "arcdata/bufr_soundings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace arcdata {

namespace {

constexpr double kEarthRadiusKm = 6371.0;
constexpr double kDegree = std::numbers::pi / 180.0;

// Saturation vapour pressure over water (hPa), t in °C.
double saturation(double t) {
  const double T = t + 273.15;
  return 6.108 * std::exp(-5.2802 * std::log(T / 273.15) + 6868.9448 * (1 / 273.15 - 1 / T));
}

struct Profiles {
  Series temperature, humidity, windSpeed, windDirection, trajectory;
  Series spTemperature, spHumidity, spSpeed, spDirection;
  std::vector<long> trajectoryTimes;
};

Profiles profilesOf(const BufrSounding &s) {
  Profiles p;
  const double latitude = known(s.latitude) ? s.latitude : 0;
  for (const BufrLevel &l : s.levels) {
    if (known(l.north) && known(l.east)) {
      const double north = l.north * kDegree * kEarthRadiusKm;
      const double east = l.east * kDegree * kEarthRadiusKm * std::cos((latitude + l.north) * kDegree);
      p.trajectory.push_back({east, north});
      p.trajectoryTimes.push_back(known(l.time) ? std::lround(std::clamp(l.time, -1e9, 1e9)) : 0);
    }
    if (!known(l.height)) {
      continue;
    }
    const double km = l.height / 1000.0;
    const double u = relativeHumidity(l.temperature, l.dewPoint);
    if (known(l.temperature)) {
      p.temperature.push_back({l.temperature, km});
      if (l.flags & kBufrSignificantTemperature) {
        p.spTemperature.push_back({l.temperature, km});
      }
    }
    if (known(u)) {
      p.humidity.push_back({u, km});
      if (l.flags & kBufrSignificantHumidity) {
        p.spHumidity.push_back({u, km});
      }
    }
    if (known(l.speed)) {
      p.windSpeed.push_back({l.speed, km});
      if (l.flags & kBufrSignificantWind) {
        p.spSpeed.push_back({l.speed, km});
      }
    }
    // Direction 0 is a calm, not a wind from the north.
    if (known(l.direction) && l.direction > 0) {
      p.windDirection.push_back({std::fmod(l.direction, 360.0), km});
      if (l.flags & kBufrSignificantWind) {
        p.spDirection.push_back({std::fmod(l.direction, 360.0), km});
      }
    }
  }
  return p;
}

std::string number(const char *format, double v, int width) {
  if (!known(v)) {
    return std::string(static_cast<std::size_t>(width), ' ');
  }
  char text[32];
  std::snprintf(text, sizeof text, format, width, v);
  return text;
}

std::string marks(std::uint32_t flags) {
  const struct {
    std::uint32_t flag;
    const char *mark;
  } names[] = {{kBufrSurface, " Зем"},
               {kBufrStandard, " Ст"},
               {kBufrTropopause, " ТР"},
               {kBufrMaximumWind, " МВ"},
               {kBufrSignificantTemperature, " T"},
               {kBufrSignificantHumidity, " U"},
               {kBufrSignificantWind, " В"}};
  std::string text;
  for (const auto &n : names) {
    if (flags & n.flag) {
      text += n.mark;
    }
  }
  return text;
}

void listSounding(const BufrSounding &s, std::size_t index, std::size_t count,
                  std::vector<std::string> &lines) {
  lines.push_back("СВОДКА BUFR " + std::to_string(index + 1) + " ИЗ " + std::to_string(count) + ": " +
                  s.name() + " (ШАБЛОН " + std::to_string(s.descriptor) + ")");
  lines.push_back("ШИРОТА" + number("%*.5f", s.latitude, 10) + "  ДОЛГОТА" +
                  number("%*.5f", s.longitude, 11) + "  ВЫСОТА" + number("%*.0f", s.stationHeight, 6) +
                  " М  УРОВНЕЙ: " + std::to_string(s.levels.size()));
  lines.push_back("      t      P        H      T     Td    D     V");
  for (const BufrLevel &l : s.levels) {
    if (l.flags == 0) {
      continue;
    }
    lines.push_back(number("%*.0f", l.time, 7) + number("%*.1f", l.pressure, 7) +
                    number("%*.0f", l.height, 9) + number("%*.1f", l.temperature, 7) +
                    number("%*.1f", l.dewPoint, 7) + number("%*.0f", l.direction, 5) +
                    number("%*.1f", l.speed, 6) + marks(l.flags));
  }
  lines.push_back("");
}

} // namespace

double relativeHumidity(double temperature, double dewPoint) {
  if (!known(temperature) || !known(dewPoint) || temperature < -100 || temperature > 100 || dewPoint < -150 ||
      dewPoint > temperature + 1) {
    return kUnknown;
  }
  return std::min(100.0, 100.0 * saturation(dewPoint) / saturation(temperature));
}

void plotBufrSoundings(const std::vector<BufrSounding> &soundings, FlightPlot &plot) {
  for (std::size_t i = 0; i < soundings.size(); ++i) {
    listSounding(soundings[i], i, soundings.size(), plot.listLines);
    Profiles p = profilesOf(soundings[i]);
    if (i == 0) {
      plot.temperature = std::move(p.temperature);
      plot.humidity = std::move(p.humidity);
      plot.windSpeed = std::move(p.windSpeed);
      plot.windDirection = std::move(p.windDirection);
      plot.spTemperature = std::move(p.spTemperature);
      plot.spHumidity = std::move(p.spHumidity);
      plot.spSpeed = std::move(p.spSpeed);
      plot.spDirection = std::move(p.spDirection);
      plot.trajectory = std::move(p.trajectory);
      plot.trajectoryTimes = std::move(p.trajectoryTimes);
      continue;
    }
    plot.others.push_back({soundings[i].name(), std::move(p.temperature), std::move(p.humidity),
                           std::move(p.windSpeed), std::move(p.windDirection), std::move(p.trajectory)});
  }
}

} // namespace arcdata
