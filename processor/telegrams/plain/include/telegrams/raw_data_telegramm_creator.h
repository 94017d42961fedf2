#pragma once
// The raw-data telegram: the station data and the flight's primary
// measurements (height, slant range, angles, temperature, humidity) as a time
// table, one row per sample time.
#include "engine/flight_data_collector.h"
#include "engine/net_function.h"
#include "telegrams/telegramm_creator.h"

#include <memory>
#include <vector>

namespace zuf {

class RawDataTelegrammCreator : public TelegrammCreator {
public:
  // Keeps copies of everything it is given. Arguments are seconds after launch
  // except for temperature, whose argument is the height (m); values are m, m,
  // radians, radians, °C and %. The azimuth is kept in degrees, continuous
  // across north, so that a row between 359° and 1° lies near north.
  RawDataTelegrammCreator(const FlightDataCollector &collector, const OneDimentionalNetFunction &height,
                          const OneDimentionalNetFunction &range, const OneDimentionalNetFunction &elevation,
                          const OneDimentionalNetFunction &azimuth,
                          const OneDimentionalNetFunction &temperature,
                          const OneDimentionalNetFunction &humidity);
  ~RawDataTelegrammCreator() override;

  void createTelegramm(DataOutServer &sink) override;
  std::string getTelegrammName() const override { return "ИСХОДНЫЕ ДАННЫЕ"; }
  std::string getArchiveKey() const override { return "RAWDATA"; }

  // The times of the rows: every sample time of the functions, ascending,
  // without a time less than 1 s after the one kept before it.
  std::vector<double> rowTimes() const;

  // For each y (skipping those it never reaches), the argument at which f first
  // takes the value y: f.argumentOf(y) for every y, without a scan per value.
  static std::vector<double> firstArgumentsOf(const OneDimentionalNetFunction &f,
                                              const std::vector<float> &ys);

private:
  void writeHeader(DataOutServer &sink) const;
  void writeRow(DataOutServer &sink, double t) const;

  std::unique_ptr<FlightDataCollector> collector_;
  std::unique_ptr<OneDimentionalNetFunction> height_, range_, elevation_, azimuth_, temperature_, humidity_;
};

} // namespace zuf
