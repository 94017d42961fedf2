#pragma once
// The ground-layer telegram: pressure, wind, temperature, humidity and
// dew-point depression at fixed heights in the lowest 4 km above the station.
#include "engine/profiles_analyser.h"
#include "telegrams/telegramm_creator.h"

#include <array>
#include <memory>

namespace zuf {

class PreLayerTelegrammCreator : public TelegrammCreator {
public:
  // Heights of the rows, m above the station.
  static constexpr std::array<int, 12> kHeights{100, 200, 300, 400,  500,  600,
                                                700, 800, 900, 1000, 2000, 4000};

  // Owns the analyser.
  explicit PreLayerTelegrammCreator(std::unique_ptr<ProfilesAnalyser> analyser);
  ~PreLayerTelegrammCreator() override;

  void createTelegramm(DataOutServer &sink) override;
  std::string getTelegrammName() const override { return "ПРИЗЕМНЫЙ СЛОЙ"; }
  std::string getArchiveKey() const override { return "GLAYER"; }

  // The telegram over given profiles (heights above sea level).
  static void write(DataOutServer &sink, const FlightInfo &info, const WindProfile &wind,
                    const ProbeDataProfile &probe);

private:
  std::unique_ptr<ProfilesAnalyser> analyser_;
};

} // namespace zuf
