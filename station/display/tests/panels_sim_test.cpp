// The panels' buttons on a running station: each command reaches the radar
// complex model as its bytes (the requests it has seen), the simulated radar
// acts on it, and its answers come back to the windows.
#include "dist_graph_wnd.h"
#include "panel_commands.h"
#include "station_sim_fixture.h"
#include "track_graph_wnd.h"
#include "transr_graph_wnd.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>
#include <iostream>

using namespace station;

namespace {

TEST(PanelsOnSimulator, NudgesMoveTheAntennaOntoTheSondeAndDriveModesSendTheirCommands) {
  // The sonde stands 5 km away at azimuth 0; the antenna looks 120 degrees
  // beside it, so the range finder has nothing to lock on.
  StationOnSim station({"--sonde", "5,0,5", "--antenna", "-6664,278"});
  ASSERT_NO_FATAL_FAILURE(station.start());
  ASSERT_TRUE(pumpUntil([&] { return station.loop().cycles() >= 2; }));
  EXPECT_TRUE(
      pumpUntil([&] { return station.field("range").endsWith(" ?") && station.objects.state.RangeStatus; }));
  EXPECT_TRUE(station.field("height").endsWith(" ?"));
  EXPECT_FALSE(station.field("azimuth").endsWith(" ?"));

  CTrackGraphWnd *track = station.wnd->trackGraph();
  station.wnd->showPanel(2);
  for (int i = 0; i < 4; ++i) {
    track->button(kNudgeAzimuthPlus)->click();
  }
  EXPECT_TRUE(pumpUntil([&] { return requestsSeen(station.sim(), "41 04 06 82 00 00") == 4; }))
      << "four azimuth nudges of +1666 codes";
  EXPECT_TRUE(pumpUntil([&] { return std::abs(station.objects.state.AzimuthCode.load()) <= 2; }))
      << "antenna at " << station.objects.state.AzimuthCode;
  EXPECT_TRUE(
      pumpUntil([&] { return track->azimuthSlider()->value() == station.objects.state.AzimuthCode; }));
  // On the sonde the range is good again.
  EXPECT_TRUE(pumpUntil([&] { return !station.field("range").endsWith(" ?"); }));
  EXPECT_NEAR(station.field("range").toDouble(), 5.0, 0.02);

  const int elevation = station.objects.state.ElevationCode;
  track->button(kNudgeStepButton)->click(); // 833 codes
  track->button(kNudgeElevationPlus)->click();
  EXPECT_TRUE(pumpUntil([&] { return requestsSeen(station.sim(), "41 04 00 00 03 41") == 1; }));
  EXPECT_TRUE(pumpUntil([&] { return station.objects.state.ElevationCode.load() >= elevation + 830; }));

  // The range window buttons send МИД 11 in test mode: coarse 8 plus 10.
  CDistGraphWnd *dist = station.wnd->distGraph();
  ASSERT_EQ(station.objects.state.RangeRecord.get()[1], 8);
  dist->button(kRangeFarther)->click();
  EXPECT_TRUE(pumpUntil([&] { return requestsSeen(station.sim(), "11 12 00") == 1; }));

  struct Mode {
    int button;
    const char *request;
    int autoDrive;
    const char *log;
  };
  const Mode modes[] = {{kDriveDistant, "22 B1", 1, "Drive mode changed: Distant"},
                        {kDriveLocal, "22 B2", 0, "Drive mode changed: Local"},
                        {kDriveManual, "22 B1", 0, "Drive mode changed: Manual"}};
  int distant = 0;
  for (const Mode &m : modes) {
    const int before = requestsSeen(station.sim(), m.request);
    track->button(m.button)->click();
    EXPECT_EQ(station.objects.state.AutoDrive, m.autoDrive) << m.log;
    EXPECT_TRUE(pumpUntil([&] { return requestsSeen(station.sim(), m.request) == before + 1; })) << m.log;
    EXPECT_NE(station.objects.logText().find(m.log), std::string::npos);
    distant += m.button == kDriveDistant;
  }
  EXPECT_EQ(distant, 1);
}

TEST(PanelsOnSimulator, ManualTuningMovesReceiverAndTransmitterAndZoneButtonsSwitchZones) {
  StationOnSim station({"--sonde", "0.5,0,5"});
  station.objects.config->ReceiverType = 2;
  station.objects.config->DeviationSenderFreq = 3;
  ASSERT_NO_FATAL_FAILURE(station.start());
  CTransrGraphWnd *panel = station.wnd->transrGraph();
  station.wnd->showPanel(3);
  EXPECT_EQ(station.objects.state.SenderFollow, 1);

  panel->button(kReceiverManual)->click();
  ASSERT_TRUE(panel->receiverSlider()->isEnabled());
  panel->releaseReceiverSlider(1965);
  EXPECT_FALSE(panel->receiverSlider()->isEnabled()) << "until the link has confirmed";
  EXPECT_EQ(panel->transmitterLabel()->text(), "Fc=1.688");
  EXPECT_TRUE(
      pumpUntil([&] { return panel->committedChannel() == 1965 && panel->committedTransmitter() == 1685; }));
  EXPECT_TRUE(panel->receiverSlider()->isEnabled());
  EXPECT_EQ(panel->receiverLabel()->text(), "Fc=1.685");
  EXPECT_EQ(requestsSeen(station.sim(), "53 84 99 40"), 1) << "channel code 39300";
  EXPECT_EQ(requestsSeen(station.sim(), "57 C0 C1 19 00 00 00 00 00 40"), 1) << "1688000 kHz";

  // Far zone: the zone command, then both drive parameters at the far scale.
  ASSERT_TRUE(panel->button(kFarZone)->isEnabled());
  panel->button(kFarZone)->click();
  EXPECT_TRUE(pumpUntil([&] { return station.objects.state.NearZone == 0; }));
  EXPECT_TRUE(pumpUntil([&] {
    return requestsSeen(station.sim(), "52 08") == 1 &&
           requestsSeen(station.sim(), "41 00 00 2C 00 64") == 1 &&
           requestsSeen(station.sim(), "41 00 00 2E 00 64") == 1;
  }));
  EXPECT_TRUE(panel->button(kFarZone)->isChecked());
  EXPECT_FALSE(panel->button(kFarZone)->isEnabled());
  // The near-zone button comes back once the link has confirmed the far zone.
  ASSERT_TRUE(pumpUntil([&] { return panel->button(kNearZone)->isEnabled(); }));
  panel->button(kNearZone)->click();
  EXPECT_TRUE(pumpUntil([&] { return station.objects.state.NearZone == 1; }));
  EXPECT_TRUE(pumpUntil([&] {
    return requestsSeen(station.sim(), "52 04") == 1 && requestsSeen(station.sim(), "41 00 00 2C 03 E8") == 1;
  }));
  EXPECT_TRUE(panel->button(kNearZone)->isChecked());
}

TEST(PanelsOnSimulator, SilentModulesRefuseTuningAndZonesAndMarkTheTelemetry) {
  StationOnSim station({"--sonde", "0.5,0,5", "--silent", "mpp", "--silent", "mtlm"});
  station.objects.config->ReceiverType = 2;
  ASSERT_NO_FATAL_FAILURE(station.start(20));
  CTransrGraphWnd *panel = station.wnd->transrGraph();

  // No answer from the telemetry module: both values are in doubt.
  EXPECT_TRUE(pumpUntil([&] {
    station.wnd->refresh();
    return station.field("temperature").endsWith(" ?") && station.field("humidity").endsWith(" ?");
  }));

  panel->button(kReceiverManual)->click();
  panel->releaseReceiverSlider(1966);
  EXPECT_EQ(panel->receiverSlider()->value(), 1966);
  EXPECT_TRUE(pumpUntil([&] { return panel->receiverSlider()->isEnabled(); }, std::chrono::seconds(60)));
  EXPECT_EQ(panel->receiverSlider()->value(), 1960) << "back to the committed channel";
  EXPECT_EQ(panel->receiverLabel()->text(), "Fc=1.680");
  EXPECT_EQ(panel->committedChannel(), 1960);

  // A refused far-zone command leaves the near zone; a refused near-zone
  // command shows the far zone.
  panel->button(kFarZone)->click();
  EXPECT_TRUE(pumpUntil([&] { return panel->button(kFarZone)->isEnabled(); }, std::chrono::seconds(60)));
  EXPECT_EQ(station.objects.state.NearZone, 1);
  EXPECT_TRUE(panel->button(kNearZone)->isChecked());
  station.objects.state.NearZone = 0;
  panel->syncZone();
  panel->button(kNearZone)->click();
  EXPECT_FALSE(panel->button(kNearZone)->isEnabled());
  EXPECT_TRUE(pumpUntil([&] { return panel->button(kNearZone)->isEnabled(); }, std::chrono::seconds(60)));
  EXPECT_EQ(station.objects.state.NearZone, 0);
  EXPECT_TRUE(panel->button(kFarZone)->isChecked());
}

} // namespace
