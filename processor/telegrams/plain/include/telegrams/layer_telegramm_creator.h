#pragma once
// The layer telegram: the mean wind from the ground to the top of each of up to
// seven fixed layers, once in m/s and once in km/h.
#include "engine/averaged_wind.h"
#include "engine/profiles_analyser.h"
#include "telegrams/telegramm_creator.h"

#include <memory>
#include <vector>

namespace zuf {

class LayerTelegrammCreator : public TelegrammCreator {
public:
  // Owns the analyser; the layer means are computed on first use and kept.
  explicit LayerTelegrammCreator(std::unique_ptr<ProfilesAnalyser> analyser);
  ~LayerTelegrammCreator() override;

  void createTelegramm(DataOutServer &sink) override;
  std::string getTelegrammName() const override { return "СЛОЙ"; }
  std::string getArchiveKey() const override { return "LAYER"; }

  // The two lines for the given layer means (degrees, m/s; -9999 missing),
  // one entry per layer from the lowest.
  static void writeLines(DataOutServer &sink, const FlightInfo &info, const std::vector<float> &directions,
                         const std::vector<float> &speeds);

private:
  std::unique_ptr<ProfilesAnalyser> analyser_;
  std::unique_ptr<AveragedWindInLayers> layers_;
};

} // namespace zuf
