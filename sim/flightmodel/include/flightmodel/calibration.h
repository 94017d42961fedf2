#pragma once
// The station's telemetry conversion (oscillator periods → °C and %) and its
// inverse, for simulators that must produce the periods a real sonde with a
// given calibration would send.
//
// Periods are in microseconds. The station stores them as 16-bit integers, so
// a caller rounds the results and should pick a reference period large enough
// for the resolution it needs (a reference around 20000 µs keeps the rounding
// error of the temperature well below 0.05 °C with the default calibration).
// Calibration values are held by the station in single precision; pass them
// rounded to float for results that agree with the station to the last digit.
#include <optional>

namespace flightmodel {

struct Calibration {
  double a = 0.1;    // A, ohm
  double b = 4000.0; // B, K
  double c = 100.0;  // C, K
  double r01 = 29.7; // R01, kilo-ohm
  double r02 = 29.7; // R02, kilo-ohm
  double k = 100.0;  // K (A0 for sonde type 1)
  double n = -5.0;   // N (A1)
  double m = 0.1;    // M (A2)
  double m1 = 0.0;   // A3, sonde type 1 only
};

// The station's formulas, without its validity limits (−90..50 °C, the
// humidity clamps). Empty where the formula has no value (logarithm of a
// non-positive ratio, reference period 0 where it is used).
std::optional<double> temperatureFromPeriod(double period, double refPeriod, const Calibration &cal);
// sondeType 1: cubic in the humidity period; any other type: quadratic in the
// humidity sensor's resistance.
std::optional<double> humidityFromPeriod(double period, double refPeriod, const Calibration &cal,
                                         int sondeType);

// The temperature period that converts back to `celsius`. Empty when the
// calibration cannot produce that temperature.
std::optional<double> temperaturePeriod(double celsius, double refPeriod, const Calibration &cal);
// The humidity period that converts back to `percent`: the smallest positive
// period (the sensor's working branch when the formula is not monotonic), at
// most 65535 µs. Empty when the calibration cannot produce that humidity.
std::optional<double> humidityPeriod(double percent, double refPeriod, const Calibration &cal, int sondeType);

// A frequency (Hz) that the station turns back into exactly this whole period:
// it takes trunc(1 000 000 / F).
double frequencyForPeriod(unsigned period);

} // namespace flightmodel
