#include "reference_eccodes_encoder.h"
#include <cmath>
#include <cstdio>
#include <limits>
using namespace zuf;
int main(int argc, char **argv) {
  LaunchSite s;
  s.blockNumber = 27;
  s.stationNumber = 612;
  s.year = 2026;
  s.month = 1;
  s.day = 15;
  s.hour = 0;
  s.minute = 0;
  s.latitude = 55.5;
  s.longitude = 37.25;
  s.stationHeight = 150;
  std::vector<SoundingLevel> levels;
  std::vector<WindShearLevel> shears;
  const int mode = argc > 1 ? atoi(argv[1]) : 0;
  double v = argc > 2 ? atof(argv[2]) : 0;
  if (mode >= 1) {
    SoundingLevel l;
    l.time = 0;
    l.pressure = 1000;
    l.height = 150;
    l.temperature = 15;
    l.dewPoint = 10;
    l.direction = 90;
    l.speed = 5;
    l.flags = kSurfaceLevel;
    if (mode == 2)
      l.temperature = v;
    if (mode == 3)
      l.height = v;
    if (mode == 4)
      l.temperature = std::numeric_limits<double>::quiet_NaN();
    if (mode == 5)
      l.speed = v;
    if (mode == 6)
      l.time = v;
    levels.push_back(l);
  }
  if (mode == 7) {
    levels.resize(v);
  }
  if (mode == 8) {
    s.stationNumber = (int)v;
  }
  if (mode == 9) {
    s.clouds.baseHeight = (int)v;
  }
  if (mode == 10) {
    s.month = (int)v;
  }
  if (mode == 11) {
    s.year = (int)v;
  }
  if (mode == 12) {
    SoundingLevel l;
    l.latitudeDisplacement = v;
    l.longitudeDisplacement = 2 * v;
    levels.push_back(l);
  }
  if (mode == 13) {
    s.latitude = v;
    s.longitude = 2 * v;
  }
  try {
    auto b = referenceTempBufr(s, levels, shears);
    fwrite(b.data(), 1, b.size(), stdout);
  } catch (std::exception &e) {
    fprintf(stderr, "ERR %s\n", e.what());
    return 1;
  }
}
