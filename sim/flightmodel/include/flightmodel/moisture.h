#pragma once
// Water vapour in the simulated air. The model uses the widely published
// Magnus form over water, on purpose not the processor's formula, so that a
// test against the truth also sees what two honest formulas disagree by.

namespace flightmodel {

// Saturation vapour pressure over water, hPa, at `celsius`.
double saturationVapourPressure(double celsius);

// The temperature (°C) dry air would need for the density of air at `celsius`
// with `humidity` % relative humidity and `pressure` hPa.
double virtualTemperature(double celsius, double humidity, double pressure);

// Relative humidity (%) of air at `celsius` whose dew point is `dewPoint` °C.
double humidityFromDewPoint(double celsius, double dewPoint);

} // namespace flightmodel
