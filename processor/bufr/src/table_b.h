#pragma once
// The WMO Table B elements the sounding reports use, as the templates hold
// them: width in bits, decimal scale and reference value; a value is written
// as round(value × 10^scale) − reference.
//
// Re-deriving them for a new master table version N: the widths, scales and
// references are the columns 8, 7 and 9 of
//   /usr/share/eccodes/definitions/bufr/tables/0/wmo/N/element.table
// (grep '^0ffxxx|' for each descriptor named below), and the order of the
// elements is the expansion of 3 09 052 / 3 09 057 in sequence.def of the same
// directory (3 01 111, 3 01 113, 3 01 114, 3 01 150, 3 01 128, 3 02 049,
// 3 03 054, 3 03 056, 3 03 051). Operator 2 07 001 in 3 03 056 adds one to the
// scale, four bits to the width and multiplies the reference by ten for the
// element after it. Change kMasterTablesVersion to N in both the packer and the
// ecCodes reference of the tests; the byte-identity tests then show any
// element that moved.
#include <cstdint>

namespace zuf::table_b {

struct Element {
  int width;
  int scale;
  std::int32_t reference;
};

// 2 07 YYY: scale + YYY, width + (10 × YYY + 2) / 3, reference × 10^YYY.
constexpr Element increasedPrecision(const Element &e, int yyy) {
  std::int32_t reference = e.reference;
  for (int k = 0; k < yyy; ++k) {
    reference *= 10;
  }
  return Element{e.width + (10 * yyy + 2) / 3, e.scale + yyy, reference};
}

// Master table version 36 (3 09 057 and its sequences are unchanged up to 39).
constexpr Element kBlockNumber{7, 0, 0};                    // 0 01 001
constexpr Element kStationNumber{10, 0, 0};                 // 0 01 002
constexpr int kShipIdentifierBits = 72;                     // 0 01 011, nine IA5 characters
constexpr Element kRadiosondeType{8, 0, 0};                 // 0 02 011
constexpr Element kRadiationCorrection{4, 0, 0};            // 0 02 013
constexpr Element kTrackingTechnique{7, 0, 0};              // 0 02 014
constexpr Element kMeasuringEquipment{4, 0, 0};             // 0 02 003
constexpr Element kTimeSignificance{5, 0, 0};               // 0 08 021
constexpr Element kYear{12, 0, 0};                          // 0 04 001
constexpr Element kMonth{4, 0, 0};                          // 0 04 002
constexpr Element kDay{6, 0, 0};                            // 0 04 003
constexpr Element kHour{5, 0, 0};                           // 0 04 004
constexpr Element kMinute{6, 0, 0};                         // 0 04 005
constexpr Element kSecond{6, 0, 0};                         // 0 04 006
constexpr Element kLatitude{25, 5, -9000000};               // 0 05 001
constexpr Element kLongitude{26, 5, -18000000};             // 0 06 001
constexpr Element kStationGroundHeight{17, 1, -4000};       // 0 07 030
constexpr Element kBarometerHeight{17, 1, -4000};           // 0 07 031
constexpr Element kHeight{17, 0, -1000};                    // 0 07 007
constexpr Element kElevationQuality{4, 0, 0};               // 0 33 024
constexpr Element kVerticalSignificance{6, 0, 0};           // 0 08 002
constexpr Element kCloudAmount{4, 0, 0};                    // 0 20 011
constexpr Element kCloudBase{11, -1, -40};                  // 0 20 013
constexpr Element kCloudType{6, 0, 0};                      // 0 20 012
constexpr Element kWaterTemperature{15, 2, 0};              // 0 22 043
constexpr int kExtendedReplicationBits = 16;                // 0 31 002
constexpr int kReplicationBits = 8;                         // 0 31 001
constexpr Element kTimePeriod{15, 0, -8192};                // 0 04 086
constexpr Element kSoundingSignificance{18, 0, 0};          // 0 08 042
constexpr Element kPressure{14, -1, 0};                     // 0 07 004
constexpr Element kGeopotentialHeight{17, 0, -1000};        // 0 10 009
constexpr Element kLatitudeDisplacement{25, 5, -9000000};   // 0 05 015
constexpr Element kLongitudeDisplacement{26, 5, -18000000}; // 0 06 015
constexpr Element kAirTemperature{16, 2, 0};                // 0 12 101
constexpr Element kDewPoint{16, 2, 0};                      // 0 12 103
constexpr Element kWindDirection{9, 0, 0};                  // 0 11 001
constexpr Element kWindSpeed{12, 1, 0};                     // 0 11 002
constexpr Element kShearBelow{12, 1, 0};                    // 0 11 061
constexpr Element kShearAbove{12, 1, 0};                    // 0 11 062

// 3 01 150, the WIGOS identifier.
constexpr Element kWigosSeries{4, 0, 0};       // 0 01 125
constexpr Element kWigosIssuer{16, 0, 0};      // 0 01 126
constexpr Element kWigosIssueNumber{16, 0, 0}; // 0 01 127
constexpr int kWigosLocalCharacters = 16;      // 0 01 128, IA5

// 3 01 128, the sounding's metadata, in its order; the characters of the
// text elements, the width of the others (only missing values are written
// for the elements without a name here).
constexpr int kSerialNumberCharacters = 20;     // 0 01 081
constexpr int kAscensionNumberBits = 14;        // 0 01 082
constexpr int kReleaseNumberBits = 3;           // 0 01 083
constexpr int kObserverCharacters = 4;          // 0 01 095
constexpr int kCompletenessBits = 4;            // 0 02 015
constexpr int kConfigurationBits = 5;           // 0 02 016
constexpr Element kHumidityCorrection{5, 0, 0}; // 0 02 017
constexpr Element kGroundSystem{6, 0, 0};       // 0 02 066
// 0 02 067 frequency 15, 0 02 080 balloon maker 6, 0 02 081 balloon type 5,
// 0 02 082 balloon weight 12, 0 02 083 shelter 4, 0 02 084 gas 4, 0 02 085
// gas amount 13, 0 02 086 train length 10, 0 02 095/096/097 sensor types 5
// each, 0 02 103 radome 2.
constexpr int kBalloonAndSensorBits[] = {15, 6, 5, 12, 4, 4, 13, 10, 5, 5, 5, 2};
constexpr Element kHeightCalculation{4, 0, 0}; // 0 02 191
constexpr int kSoftwareCharacters = 12;        // 0 25 061
constexpr Element kTerminationReason{5, 0, 0}; // 0 35 035

// 3 03 056: pressure to 1 Pa and height to 0.1 gpm under 2 07 001.
constexpr Element kFinePressure = increasedPrecision(kPressure, 1);
constexpr Element kFineGeopotentialHeight = increasedPrecision(kGeopotentialHeight, 1);

} // namespace zuf::table_b
