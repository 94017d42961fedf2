#pragma once
// A simulated flight's truth table (flight-sim --truth) and what it says at a
// height or a pressure, for tests that hold the telegrams against it.
#include "platform/process.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace truth {

struct Row {
  double time = 0, height = 0, pressure = 0, temperature = 0, humidity = 0, direction = 0, speed = 0;
  double sunElevation = 0, sensorTemperature = 0;
};

struct Wind {
  double direction = 0, speed = 0;
};

inline double radians(double degrees) {
  return degrees * M_PI / 180;
}

// The wind as a motion towards north and east.
inline std::pair<double, double> componentsOf(double direction, double speed) {
  return {-speed * std::cos(radians(direction)), -speed * std::sin(radians(direction))};
}

inline Wind windOf(double north, double east) {
  const double speed = std::hypot(north, east);
  double direction = speed > 0 ? std::atan2(-east, -north) * 180 / M_PI : 0;
  if (direction < 0) {
    direction += 360;
  }
  return {direction, speed};
}

// The smaller angle between two directions, degrees.
inline double angleBetween(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

class Table {
public:
  explicit Table(const std::filesystem::path &csv) {
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
      std::istringstream cells(line);
      Row r;
      double ignored = 0;
      char comma = 0;
      cells >> r.time >> comma >> r.height >> comma >> r.pressure >> comma >> r.temperature >> comma >>
          r.humidity >> comma >> r.direction >> comma >> r.speed;
      for (int i = 0; i < 5; ++i) {
        cells >> comma >> ignored;
      }
      cells >> comma >> r.sunElevation >> comma >> r.sensorTemperature;
      if (cells && (rows_.empty() || r.height > rows_.back().height)) {
        rows_.push_back(r);
      }
    }
  }

  const std::vector<Row> &rows() const { return rows_; }

  // The height where the pressure is p, ln p linear between rows; NaN outside the flight.
  double heightAt(double p) const {
    for (std::size_t k = 1; k < rows_.size(); ++k) {
      if (rows_[k].pressure <= p) {
        const double f =
            std::log(rows_[k - 1].pressure / p) / std::log(rows_[k - 1].pressure / rows_[k].pressure);
        return rows_[k - 1].height + f * (rows_[k].height - rows_[k - 1].height);
      }
    }
    return NAN;
  }

  // The row at a height, interpolated (the wind by its components); NaN fields outside.
  Row at(double h) const {
    for (std::size_t k = 1; k < rows_.size(); ++k) {
      if (rows_[k].height >= h) {
        const Row &a = rows_[k - 1], &b = rows_[k];
        const double f = (h - a.height) / (b.height - a.height);
        auto mix = [f](double x, double y) { return x + f * (y - x); };
        Row r;
        r.height = h;
        r.time = mix(a.time, b.time);
        r.pressure = std::exp(mix(std::log(a.pressure), std::log(b.pressure)));
        r.temperature = mix(a.temperature, b.temperature);
        r.humidity = mix(a.humidity, b.humidity);
        r.sensorTemperature = mix(a.sensorTemperature, b.sensorTemperature);
        const auto [na, ea] = componentsOf(a.direction, a.speed);
        const auto [nb, eb] = componentsOf(b.direction, b.speed);
        const Wind w = windOf(mix(na, nb), mix(ea, eb));
        r.direction = w.direction;
        r.speed = w.speed;
        return r;
      }
    }
    Row none;
    none.temperature = none.humidity = none.speed = NAN;
    return none;
  }

  // The mean wind vector from the ground to h, by trapezoids over the rows.
  Wind meanWind(double top) const {
    double north = 0, east = 0, length = 0;
    for (std::size_t k = 1; k < rows_.size() && rows_[k - 1].height < top; ++k) {
      const Row a = rows_[k - 1];
      const Row b = rows_[k].height <= top ? rows_[k] : at(top);
      const auto [na, ea] = componentsOf(a.direction, a.speed);
      const auto [nb, eb] = componentsOf(b.direction, b.speed);
      const double dh = b.height - a.height;
      north += dh * (na + nb) / 2;
      east += dh * (ea + eb) / 2;
      length += dh;
    }
    return windOf(north / length, east / length);
  }

private:
  std::vector<Row> rows_;
};

// The dew-point depression of the truth's air by the simulator's own (Magnus)
// formula; NaN for air without vapour.
inline double dewPointDepression(double t, double u) {
  const double e = u / 100 * 6.112 * std::exp(17.62 * t / (243.12 + t));
  if (!(e > 0)) {
    return NAN;
  }
  const double g = std::log(e / 6.112);
  return t - 243.12 * g / (17.62 - g);
}

// The vapour pressure of the truth's air, hPa.
inline double vapourPressure(double t, double u) {
  return u / 100 * 6.112 * std::exp(17.62 * t / (243.12 + t));
}

inline int runFlightSim(const std::vector<std::string> &args) {
  std::vector<std::string> argv{std::string(AERO_BIN_DIR) + "/flight-sim"};
  argv.insert(argv.end(), args.begin(), args.end());
  return platform::runProcess(argv).value_or(-1);
}

} // namespace truth
