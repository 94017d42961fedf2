// The station's recorder and flight-sim write the same bytes for the same
// truth: the processor and the viewer, which read both, cannot tell a
// simulated flight from a recorded one.
#include "flightmodel/flightmodel.h"
#include "platform/process.h"
#include "recorder_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// flight-sim writes its files for an ascent, and the same flight model then drives the recorder at
// 10 s ticks. Every file must match byte for byte.
TEST(FlightSimAgreement, RecorderWritesFlightSimsBytesForTheSameTruth) {
  TempDir sim;
  // Fifteen minutes of an ISA and a mid-latitude ascent, both channels.
  for (const char *atmosphere : {"isa", "midlatitude"}) {
    SCOPED_TRACE(atmosphere);
    RecorderStation s;
    // A nonzero exit stops the case before any comparison.
    ASSERT_EQ(platform::runProcess({std::string(AERO_BIN_DIR) + "/flight-sim",
                                    "--out",
                                    sim.path().string(),
                                    "--base",
                                    atmosphere,
                                    "--launch",
                                    "2026-01-15 00:00",
                                    "--atmosphere",
                                    atmosphere,
                                    "--burst",
                                    "4500",
                                    "--station-index",
                                    "27612",
                                    "--alt",
                                    "187",
                                    "--ground-wind",
                                    "200,3",
                                    "--cloud",
                                    "70502",
                                    "--second-channel"}),
              0);

    flightmodel::FlightSettings settings;
    settings.atmosphere = *flightmodel::parseAtmosphereKind(atmosphere);
    settings.stationHeight = 187;
    settings.burstHeight = 4500;
    settings.groundWind = flightmodel::Wind{200, 3};
    const flightmodel::Flight flight(settings);
    // The operator's ground observation as flight-sim types it.
    const flightmodel::SondeState ground = flight.at(0);
    // The rounding is one decimal for the temperature and the pressure and a whole number for the
    // humidity.
    s.config->RecentGroundTemp = float(std::round(ground.temperature * 10) / 10);
    s.config->RecentGroundHumy = float(std::round(ground.humidity));
    s.config->RecentGroundPres = float(std::round(ground.pressure * 10) / 10);
    s.config->RecentGroundWD = 200;
    s.config->RecentGroundWS = 3;
    s.config->RecentGroundNebu = "70502";
    s.config->RecentSondeType = 5; // no such kind: "//"

    // setRadar takes kilometres and degrees, so the model's metres and radians are converted here.
    // Both channels show the same truth.
    auto show = [&](const flightmodel::SondeState &st) {
      constexpr double deg = 180 / std::numbers::pi;
      s.setRadar(st.radar.slantRange / 1000, st.radar.azimuth * deg, st.radar.elevation * deg);
      s.setChannel(0, st.temperature, st.humidity);
      s.setChannel(1, st.temperature, st.humidity);
    };
    // This is 1768433400 + 1800, which makes it 00:00 UTC on the 15th, the launch time given to
    // flight-sim.
    s.time.now = 1768435200;
    show(ground);
    s.recorder->start();
    // The clock advances 10 s before each tick, so the row times match the model's times.
    for (int t = 10; t <= flight.duration(); t += 10) {
      s.time.advance(10000);
      show(flight.at(t));
      s.recorder->tick();
    }
    s.recorder->end();
    s.recorder->abandon();
    for (const char *ext : {".crd", ".info", ".tu", ".tu2"}) {
      SCOPED_TRACE(ext);
      const std::string simulated = readBytes(sim / (std::string(atmosphere) + ext));
      // The size check keeps two near-empty files from matching.
      ASSERT_GT(simulated.size(), 300u);
      EXPECT_EQ(s.text(ext), simulated);
    }
  }
}

} // namespace
