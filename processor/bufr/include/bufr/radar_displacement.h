#pragma once
// Where the sonde is over the ground: the radar's horizontal offsets turned
// into a distance along the earth, and that distance into degrees of latitude
// and longitude from the launch point.

namespace zuf {

struct GroundOffset {
  double north = 0; // m
  double east = 0;  // m
};

// The ground distance of a track point from the radar, north and east, over
// the sphere of 8/7 the earth's radius on which the engine computes heights.
// x and y are the point's horizontal offsets (m, north and east of the radar,
// slant range × cos(elevation) split by the azimuth); height is its height (m)
// on that sphere.
GroundOffset groundOffset(double x, double y, double height);

struct Displacement {
  double latitude = 0;  // degrees
  double longitude = 0; // degrees, east positive, within ±180
};

// The change of latitude and longitude after moving the offset along a great
// circle from a point at the given latitude (degrees); the change of longitude
// does not depend on the start meridian.
Displacement displacementFrom(double latitude, const GroundOffset &offset);

} // namespace zuf
