#pragma once
// Reading back the standard levels of a KN-4 telegram's part A, to hold a
// recorded flight against the flight model's truth.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Groups of part A after "TTAA", the closing "=" removed.
inline std::vector<std::string> partA(const std::string &telegram) {
  std::istringstream in(telegram);
  std::vector<std::string> groups;
  std::string word;
  bool inA = false;
  while (in >> word) {
    if (word == "TTAA") {
      inA = true;
      continue;
    }
    if (!inA) {
      continue;
    }
    const bool last = word.back() == '=';
    if (last) {
      word.pop_back();
    }
    groups.push_back(word);
    if (last) {
      break;
    }
  }
  return groups;
}

struct StandardLevel {
  double pressure;
  int hhh;                 // coded height
  std::optional<double> t; // °C
  std::optional<double> direction, speed;
};

// The standard levels of part A: groups of three after the surface.
inline std::vector<StandardLevel> standardLevels(const std::vector<std::string> &g) {
  std::vector<StandardLevel> levels;
  const std::map<std::string, double> pressures = {{"00", 1000}, {"92", 925}, {"85", 850}, {"70", 700},
                                                   {"50", 500},  {"40", 400}, {"30", 300}, {"25", 250},
                                                   {"20", 200},  {"15", 150}, {"10", 100}};
  for (std::size_t i = 5; i + 2 < g.size() && pressures.count(g[i].substr(0, 2)); i += 3) {
    StandardLevel l{pressures.at(g[i].substr(0, 2)), std::stoi(g[i].substr(2)), {}, {}, {}};
    if (g[i + 1].substr(0, 3) != "///") {
      const int v = std::stoi(g[i + 1].substr(0, 3));
      l.t = (v % 2 ? -1 : 1) * v / 10.0;
    }
    const std::string &w = g[i + 2];
    if (w.substr(2) != "///") {
      int fff = std::stoi(w.substr(2));
      double d = std::stoi(w.substr(0, 2)) * 10.0;
      if (fff >= 500) {
        fff -= 500;
        d += 5;
      }
      l.direction = d;
      l.speed = fff;
    }
    levels.push_back(l);
  }
  return levels;
}

// The height the code stands for that lies nearest to `near`: metres modulo
// 1000 below 700 hPa... up to 700 hPa, decametres modulo 1000 above.
inline double codedHeight(const StandardLevel &l, double near) {
  const double unit = l.pressure >= 700 ? 1 : 10;
  const double period = 1000 * unit;
  const double base = l.hhh * unit;
  return base + period * std::round((near - base) / period);
}

inline double angleDifference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}
