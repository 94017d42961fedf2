#pragma once
// Where the sun stands, for the heating of a sonde's temperature sensor.
#include <ctime>

namespace flightmodel {

// Elevation of the sun's centre above the horizon, degrees, at `utc` (seconds
// since 1970) seen from `latitude` (degrees north) and `longitude` (degrees
// east). The usual low-precision solar formulas: good to a few hundredths of
// a degree for this century, no refraction.
double sunElevation(double utc, double latitude, double longitude);

} // namespace flightmodel
