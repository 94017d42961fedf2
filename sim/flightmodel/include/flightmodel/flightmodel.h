#pragma once
// The simulated sounding: the one truth every simulator and test compares with.
//
//   Atmosphere   temperature / pressure / humidity / wind against height
//                (kinds "isa", "isa-dry", "midlatitude", "polar-winter", "jet",
//                "tropical", or an ObservedSounding), heightAtPressure;
//                pressure integrates the virtual temperature (moisture.h).
//   ObservedSounding  a real sounding read from the usual text list.
//   Flight       one sounding against time since launch: Flight(FlightSettings)
//                then at(t) → SondeState {height, pressure, temperature,
//                humidity, wind, east, north, radar{slantRange, azimuth,
//                elevation}}; duration(), burstTime().
//   sunElevation, sensorHeating  the sun's heating of the temperature sensor
//                (FlightSettings::site; SondeState::sensorTemperature).
//   radarView    slant range / azimuth / elevation of a point from the radar;
//   heightFromSlantRange  its inverse for height (the processor's formula).
//   Calibration  the station's telemetry conversion and its inverse:
//                temperaturePeriod, humidityPeriod, frequencyForPeriod.
//   NoiseSource  seeded, platform-independent random numbers;
//   CorrelatedNoise  a slowly wandering error (σ, correlation time).
//
// Example:
//   flightmodel::FlightSettings settings; // isa, 5 m/s up to 32 km, no descent
//   settings.atmosphere = flightmodel::AtmosphereKind::Midlatitude;
//   settings.stationHeight = 187;
//   flightmodel::Flight flight(settings);
//   flightmodel::SondeState s = flight.at(600); // s.radar.slantRange, s.temperature, ...
//   auto period = flightmodel::temperaturePeriod(s.temperature, 20000, flightmodel::Calibration{});
//
// Units: metres above sea level, seconds since launch, °C, %, hPa, m/s,
// radians for radar angles (azimuth clockwise from north), degrees for wind
// direction (where the wind comes from).
#include "flightmodel/atmosphere.h"
#include "flightmodel/calibration.h"
#include "flightmodel/flight.h"
#include "flightmodel/geometry.h"
#include "flightmodel/moisture.h"
#include "flightmodel/noise.h"
#include "flightmodel/observed_sounding.h"
#include "flightmodel/radiation.h"
#include "flightmodel/sun.h"
