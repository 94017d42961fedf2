#pragma once
// Wind direction and speed against height at the points where the radar
// track turns or rises by a kilometre; the first point is the ground.
#include <cstddef>
#include <vector>

namespace zuf {

// The radar track of a flight as parallel series (m, m above sea level, m, m, s).
struct TrackSeries {
  const std::vector<float> &ranges;
  const std::vector<float> &heights;
  const std::vector<float> &xs; // along azimuth 0 (north)
  const std::vector<float> &ys; // along azimuth 90° (east)
  const std::vector<float> &times;
};

class WindProfile {
public:
  // Built from the track, split at the height s (m; -9999 for no split, the
  // 100 hPa height in practice), with the ground wind (degrees, m/s) as first point.
  WindProfile(const TrackSeries &track, float groundDirection, float groundSpeed, double splitHeight);
  // A profile from given series (degrees, the direction the wind comes from; m/s).
  WindProfile(std::vector<float> heights, std::vector<float> directions, std::vector<float> speeds);

  // Removes the nodes whose speed is a spike: one that leaves both neighbours in
  // opposite directions by more than 30 m/s per km. A real shear that keeps its
  // trend stays (height, direction and speed together).
  static void applyShearFilter(std::vector<float> &heights, std::vector<float> &directions,
                               std::vector<float> &speeds);

  // Indices (ascending, within [first, last]) of the points of one segment at which the wind is measured.
  static std::vector<std::size_t> selectNodes(const TrackSeries &track, std::size_t first, std::size_t last);

  const std::vector<float> &heights() const { return heights_; }
  const std::vector<float> &directions() const { return directions_; }
  const std::vector<float> &speeds() const { return speeds_; }

  // Lookups at a height above sea level (m); -9999 when no value can be given.
  double directionAt(double h) const;
  double speedAt(double h) const;

private:
  void addSegment(const TrackSeries &track, std::size_t first, std::size_t last);
  void windAcrossSplit(std::size_t shared);
  // Direction and speed of node k from the velocity (m/s north, m/s east) of the sonde.
  void setWind(std::size_t k, float u, float v);

  std::vector<float> heights_;
  std::vector<float> directions_;
  std::vector<float> speeds_;
  std::vector<float> times_; // node times and positions while building
  std::vector<float> nodeXs_;
  std::vector<float> nodeYs_;
};

} // namespace zuf
