#pragma once
// The KN-4 upper-air telegram, parts A to D, and the level sets it reports.
#include "engine/maximal_wind_levels.h"
#include "engine/profiles_analyser.h"
#include "engine/significant_points.h"
#include "engine/standard_levels.h"
#include "engine/tropopauses.h"
#include "telegrams/telegramm_creator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zuf {

class KN4TelegrammCreator : public TelegrammCreator {
public:
  // Kind bit 0 selects parts A and B, bit 1 parts C and D. The header lists are copied.
  KN4TelegrammCreator(std::unique_ptr<ProfilesAnalyser> analyser, std::uint8_t kind,
                      std::vector<std::string> headerA, std::vector<std::string> headerB,
                      std::vector<std::string> headerC, std::vector<std::string> headerD);
  ~KN4TelegrammCreator() override;

  void createTelegramm(DataOutServer &sink) override;
  std::string getTelegrammName() const override { return "KN-4"; }
  std::string getArchiveKey() const override { return "KN4"; }

  std::uint8_t kind() const { return kind_; }
  ProfilesAnalyser &analyser() { return *analyser_; }

  // Each set is built on first use and kept, so edits carry into the next generation.
  SignificantPoints &windDirectionPoints();
  SignificantPoints &windSpeedPoints();
  SignificantPoints &temperaturePoints();
  SignificantPoints &humidityPoints();
  const StandardLevels &standardLevels();
  const Tropopauses &tropopauses();
  const MaximalWindLevels &lowerMaxWinds();
  const MaximalWindLevels &upperMaxWinds();

  // The heights of the points around 100 hPa (the last at or below, the first above); empty without them.
  static std::vector<float> pairAround100hPa(const std::vector<float> &heights,
                                             const std::vector<float> &pressures);

private:
  void writePartA(DataOutServer &sink);
  void writePartB(DataOutServer &sink);
  void writePartC(DataOutServer &sink);
  void writePartD(DataOutServer &sink);
  void writeHeader(DataOutServer &sink, const std::vector<std::string> &lines) const;
  void writeStandardLevels(DataOutServer &sink, bool upper, bool &any);
  bool writeTropopauses(DataOutServer &sink, bool upper);
  int writeMaxWinds(DataOutServer &sink, const MaximalWindLevels &levels, bool upper,
                    const std::string &prefix);
  int writeSignificantLevels(DataOutServer &sink, bool upper);
  // The forced heights of the wind and of the probe selections.
  std::vector<float> windPairAround100hPa();
  std::vector<float> probePairAround100hPa();
  const WindProfile &wind();
  const ProbeDataProfile &probe();

  std::unique_ptr<ProfilesAnalyser> analyser_;
  std::uint8_t kind_;
  std::vector<std::string> headerA_, headerB_, headerC_, headerD_;
  std::unique_ptr<SignificantPoints> windDirectionPoints_, windSpeedPoints_, temperaturePoints_,
      humidityPoints_;
  std::unique_ptr<Tropopauses> tropopauses_;
  std::unique_ptr<StandardLevels> standardLevels_;
  std::unique_ptr<MaximalWindLevels> lowerMaxWinds_, upperMaxWinds_;
  int day_ = 0, hour_ = 0; // the observation date of the current generation
};

} // namespace zuf
