// What 3 09 057 adds to the report, decoded by ecCodes: the WIGOS identifier
// and the sounding's metadata from the information file, the launch to the
// second, and the checks on the way out.
#include "bufr/temp_bufr.h"

#include "decoded_temp.h"
#include "simulated_flight.h"
#include "telegrams/kn4_groups.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zuf;

namespace {

struct MetadataCase {
  const char *what;
  std::vector<std::string> options;
  std::string moreInfo;
  std::string wigos[4]; // series, issuer, issue, local as decoded
  std::string serial;   // "" when missing
  double second;
  double latitude, longitude; // the station's, east positive
};

class WigosReport : public ::testing::TestWithParam<MetadataCase> {};

TEST_P(WigosReport, CarriesTheSoundingsMetadata) {
  const MetadataCase &c = GetParam();
  SimulatedFlight sim(c.options, false, c.moreInfo);
  ASSERT_TRUE(sim.creator);
  const DecodedTemp d = decodeTemp(encodeSoundingBufr(*sim.creator));
  EXPECT_EQ(d.descriptors, std::vector<long>{309057});
  EXPECT_EQ(d.header.at("wigosIdentifierSeries"), std::stod(c.wigos[0]));
  EXPECT_EQ(d.header.at("wigosIssuerOfIdentifier"), std::stod(c.wigos[1]));
  EXPECT_EQ(d.header.at("wigosIssueNumber"), std::stod(c.wigos[2]));
  EXPECT_EQ(d.texts.at("wigosLocalIdentifierCharacter"), c.wigos[3]);
  if (c.serial.empty()) {
    EXPECT_EQ(d.texts.count("radiosondeSerialNumber") ? d.texts.at("radiosondeSerialNumber") : "", "");
  } else {
    EXPECT_EQ(d.texts.at("radiosondeSerialNumber"), c.serial);
  }
  EXPECT_EQ(d.texts.at("softwareVersionNumber"), groundSoftware());
  EXPECT_EQ(groundSoftware().rfind("Zuf ", 0), 0u);
  // The sonde part B of the KN-4 telegram names.
  EXPECT_EQ(d.header.at("radiosondeType"), kn4::kRadiosondeType);
  EXPECT_EQ(d.header.at("solarAndInfraredRadiationCorrection"), 5);
  EXPECT_EQ(d.header.at("correctionAlgorithmsForHumidityMeasurements"), 0);
  EXPECT_EQ(d.header.at("geopotentialHeightCalculation"), 2);
  // The station does not tell why the sounding ended.
  EXPECT_TRUE(missing(d.header.at("reasonForTermination")));
  EXPECT_EQ(d.header.at("second"), c.second);
  const FlightInfo &info = sim.collector.info();
  EXPECT_EQ(d.header.at("minute"), info.startMinute);
  EXPECT_EQ(d.header.at("hour"), info.startHour);
  // The position of the TEMP (the information file's), to 0.01°.
  EXPECT_NEAR(d.header.at("latitude"), c.latitude, 0.005);
  EXPECT_NEAR(d.header.at("longitude"), c.longitude, 0.005);
  EXPECT_EQ(std::round(d.header.at("latitude") * 100), std::round(info.stationLatitude * 100));
  EXPECT_EQ(std::round(d.header.at("longitude") * 100), std::round(-info.stationLongitude * 100));
  // Pressure to 1 Pa and height to 0.1 gpm: some levels are off the old grids.
  std::size_t finePressures = 0, fineHeights = 0;
  for (std::size_t i = 0; i < d.levels(); ++i) {
    finePressures += !missing(d.pressure[i]) && std::fmod(d.pressure[i], 10) != 0;
    fineHeights += !missing(d.height[i]) && std::fabs(d.height[i] - std::round(d.height[i])) > 0.05;
    if (!missing(d.dewPoint[i])) {
      EXPECT_LE(d.dewPoint[i], d.temperature[i]) << i;
    }
  }
  EXPECT_GT(finePressures, 100u);
  EXPECT_GT(fineHeights, 100u);
}

INSTANTIATE_TEST_SUITE_P(
    Flights, WigosReport,
    ::testing::Values(MetadataCase{"isa_from_the_index",
                                   {"--launch", "2026-01-15 00:00", "--atmosphere", "isa", "--station-index",
                                    "1028", "--lat", "-33", "--lon", "-150"},
                                   "",
                                   {"0", "20000", "0", "01028"},
                                   "",
                                   0,
                                   -33,
                                   150},
                      MetadataCase{
                          "midlatitude_from_the_info_file",
                          {"--launch", "2026-07-03 11:30", "--atmosphere", "midlatitude", "--station-index",
                           "27612", "--lat", "55", "--lon", "-37"},
                          "WigosId: 0-643-2-RU27612\r\nSondeSerialNumber: 0123456\r\nStartSecond: 42\r\n",
                          {"0", "643", "2", "RU27612"},
                          "0123456",
                          42,
                          55,
                          37},
                      MetadataCase{"serial_number_in_cyrillic_left_missing",
                                   {"--launch", "2026-07-03 11:30", "--atmosphere", "midlatitude",
                                    "--station-index", "27612", "--lat", "55", "--lon", "-37"},
                                   "SondeSerialNumber: \xc0\xc1"
                                   "12345\r\n",
                                   {"0", "20000", "0", "27612"},
                                   "",
                                   0,
                                   55,
                                   37}),
    [](const auto &info) { return std::string(info.param.what); });

TEST(WigosIdentifier, ParsedOrRefused) {
  const auto id = parseWigosIdentifier("0-20000-0-27612");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->issuer, 20000);
  EXPECT_EQ(id->local, "27612");
  EXPECT_TRUE(parseWigosIdentifier("14-65534-65534-0123456789abcdef"));
  for (const char *bad : {"", "0-20000-0", "0-20000-0-", "15-20000-0-1", "0-65535-0-1", "0--0-1", "x-1-0-1",
                          "0-20000-0-0123456789abcdefg", "0-20000-0-a b", "-1-2-3-4"}) {
    EXPECT_FALSE(parseWigosIdentifier(bad)) << bad;
  }
  EXPECT_EQ(wigosIdentifierOf(27612).local, "27612");
  EXPECT_EQ(wigosIdentifierOf(1028).local, "01028");
}

// A damaged key in the information file is named, not sent as a wrong station.
TEST(WigosIdentifier, DamagedKeyIsRefusedByName) {
  SimulatedFlight sim({"--launch", "2026-01-15 00:00"}, false, "WigosId: 0-20000-27612\r\n");
  ASSERT_TRUE(sim.creator);
  try {
    encodeSoundingBufr(*sim.creator);
    ADD_FAILURE() << "no error";
  } catch (const BufrEncodeError &e) {
    EXPECT_NE(std::string(e.what()).find("WIGOS identifier"), std::string::npos) << e.what();
  }
}

TEST(QualityControl, DewPointNeverAboveTheTemperature) {
  SoundingLevel above, below, unknown;
  above.temperature = -20.5;
  above.dewPoint = -20.2;
  below.temperature = 10;
  below.dewPoint = 3;
  unknown.temperature = kMissing;
  unknown.dewPoint = 1;
  const auto checked = qualityControlled({above, below, unknown});
  EXPECT_EQ(checked[0].dewPoint, -20.5);
  EXPECT_EQ(checked[1].dewPoint, 3);
  EXPECT_EQ(checked[2].dewPoint, 1);
}

} // namespace
