#include "flightmodel/moisture.h"

#include <cmath>

namespace flightmodel {

double saturationVapourPressure(double celsius) {
  return 6.112 * std::exp(17.62 * celsius / (243.12 + celsius));
}

double virtualTemperature(double celsius, double humidity, double pressure) {
  const double e = saturationVapourPressure(celsius) * humidity / 100;
  // Vapour is lighter than dry air by the ratio of their molar masses, 0.622.
  return (celsius + 273.15) / (1 - 0.378 * e / pressure) - 273.15;
}

double humidityFromDewPoint(double celsius, double dewPoint) {
  return 100 * saturationVapourPressure(dewPoint) / saturationVapourPressure(celsius);
}

} // namespace flightmodel
