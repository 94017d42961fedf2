#pragma once
// A parcel lifted from its starting level: dry-adiabatically to its lifting
// condensation level, pseudo-adiabatically above it (all condensate falls
// out), and the areas between its virtual temperature and the environment's.
#include "thermo/moist_air.h"

#include <cstddef>
#include <vector>

namespace thermo {

// The pseudo-adiabat is integrated with the classical Runge-Kutta scheme in
// ln p with this step (5 hPa at 1000 hPa, 1 hPa at 200 hPa).
inline constexpr double kPseudoAdiabatStep = 0.005;

// dT/dp (K/hPa) of saturated air at p, t on the pseudo-adiabat: the
// pseudo-adiabatic entropy equation with the latent heat varying with
// temperature (Bolton 1980, eq. 2) and the condensate's heat capacity.
double pseudoAdiabaticLapse(double p, double t);
// Temperature (°C) at p1 on the pseudo-adiabat through saturated air at p0, t0.
double temperatureOnPseudoAdiabat(double p0, double t0, double p1);

struct Parcel {
  double pressure = kMissing;    // hPa, where it starts
  double temperature = kMissing; // °C
  double dewPoint = kMissing;    // °C
};

// The parcel's path at given pressures.
struct ParcelPath {
  Lcl lcl;
  std::vector<double> temperature;        // °C, one per pressure
  std::vector<double> virtualTemperature; // K, one per pressure
};
// Pressures above the start (lower values) get the ascent; pressures below
// the start the dry adiabat (the parcel would not sink there, but the value
// draws continuously).
ParcelPath liftParcel(const Parcel &parcel, const std::vector<double> &pressures);

// Areas between the parcel's and the environment's virtual temperature.
struct ParcelAreas {
  double lfcPressure = kMissing; // hPa, level of free convection
  double elPressure = kMissing;  // hPa, equilibrium level
  double cape = 0;               // J/kg
  double cin = 0;                // J/kg, zero or negative
};
// pressures, envTv and parcelTv are parallel (K); levels from `start` up with
// all three known and the pressure below the last level used take part.
// LFC: the lowest level at or above the LCL where the parcel becomes warmer;
// EL: the highest where it becomes cooler again (missing when it is still
// warmer at the top). CAPE is the positive area between them, CIN the
// negative area between the start and the LFC; without an LFC both are zero.
ParcelAreas parcelAreas(const std::vector<double> &pressures, const std::vector<double> &envTv,
                        const std::vector<double> &parcelTv, std::size_t start, double lclPressure);

} // namespace thermo
