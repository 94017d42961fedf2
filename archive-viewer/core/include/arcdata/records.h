#pragma once
// What the viewer reads from a stored flight. Text tables mark a missing value
// as -999 (anything at or below -99 counts as missing when plotted).
#include <array>
#include <string>
#include <vector>

namespace arcdata {

inline constexpr int kMissing = -999;

// One row of a TAE-3 table (this system's or the older stations' layout).
struct Tae3Row {
  std::string mark;         // up to 3 characters, UTF-8
  double height = 0;        // metres
  double pressure = 0;      // hPa
  double temperature = 0;   // degrees C
  int humidity = kMissing;  // %
  int direction = kMissing; // degrees
  int speed = kMissing;     // m/s
};

struct Tae3Table {
  std::vector<Tae3Row> rows;
  // Index of the last row whose wind direction and speed are both non-zero;
  // wind is drawn up to here only. -1: no such row.
  int windLimit = -1;
  // The text shown to the operator when reading stopped early ("!!!..."); empty otherwise.
  std::string error;
};

struct TuRecord {
  double time = 0;        // s since launch
  double temperature = 0; // degrees C
  double humidity = 0;    // %
};

struct CrdRecord {
  double time = 0;      // s since launch
  double range = 0;     // slant range, m
  double elevation = 0; // degrees
  double azimuth = 0;   // degrees
};

struct TdRecord {
  int timeOfDay = 0; // s since midnight
  // Reference, temperature 1, humidity, temperature 2 (16-bit periods).
  std::array<int, 4> periods{};
};

// One block of a significant-point archive: heights (m) and values.
struct PointBlock {
  std::vector<double> heights;
  std::vector<double> values;
};

// Blocks in file order: wind direction, wind speed, temperature, humidity.
struct SignificantPoints {
  std::array<PointBlock, 4> blocks;
  std::string error;
};

template <class R> struct ReadResult {
  std::vector<R> records;
  std::string error; // "!!!..." when reading stopped at a bad line
};

} // namespace arcdata
