#pragma once
// The TAE-3 result table: the observation times, the sun's elevation and the
// station, then one row per fixed height, standard level, significant point
// and tropopause, with height, pressure, temperature, humidity, wind and
// dew-point depression.
#include "telegrams/kn4_telegramm_creator.h"
#include "telegrams/telegramm_creator.h"

#include <memory>
#include <vector>

namespace zuf {

class TAE3TelegrammCreator : public TelegrammCreator {
public:
  // What a row stands for; the mark written in front of it follows from it.
  enum class RowCode {
    Fixed = -1,
    Standard = 0, // also the surface, the top of the wind profile and 100 hPa
    WindDirection = 1,
    WindSpeed = 2,
    Temperature = 3,
    Humidity = 4,
    Tropopause = 5,
    TemperatureAndHumidity = 6,
  };
  struct Row {
    float height; // m above sea level
    RowCode code;
    bool operator==(const Row &) const = default;
  };
  // The heights (m) the rows come from.
  struct LevelHeights {
    std::vector<float> standard, windDirection, windSpeed, temperature, humidity, tropopauses;
  };

  // Owns the analyser through its own KN-4 creator (all four parts, no
  // headers), whose level sets and significant points the table reports.
  explicit TAE3TelegrammCreator(std::unique_ptr<ProfilesAnalyser> analyser);
  ~TAE3TelegrammCreator() override;

  void createTelegramm(DataOutServer &sink) override;
  std::string getTelegrammName() const override { return "ТАЭ-3"; }
  std::string getArchiveKey() const override { return "TAE3"; }

  // The KN-4 creator behind the table: the significant-points editor works on it.
  KN4TelegrammCreator &levelSource() { return *levelSource_; }

  // The row list over the wind profile's heights, the level heights and the
  // height of 100 hPa (-9999 when unknown), ascending by height.
  static std::vector<Row> buildRows(const std::vector<float> &windHeights, const LevelHeights &levels,
                                    double h100);
  // The whole table; lastRecordTime is the time of the flight's last
  // coordinate record (s after launch), standardHeights those of the standard
  // levels in table order.
  static void writeTable(DataOutServer &sink, const FlightInfo &info, double lastRecordTime,
                         const WindProfile &wind, const ProbeDataProfile &probe, const std::vector<Row> &rows,
                         const std::vector<float> &standardHeights);

private:
  std::unique_ptr<KN4TelegrammCreator> levelSource_;
};

} // namespace zuf
