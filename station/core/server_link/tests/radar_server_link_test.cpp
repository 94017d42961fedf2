// The radar server link against radar-server-sim started from the catalogue.
#include "server_link_fixture.h"

#include "platform/process.h"

#include <cmath>
#include <fstream>
#include <thread>
#include <unistd.h>

using State = station::RadarServerLink::State;
using namespace std::chrono_literals;

namespace {

using RadarServerLinkTest = ServerLinkFixture;

TEST_F(RadarServerLinkTest, ValueKindFeedsChannelOneAndTheCalibration) {
  const std::string command = simCommand("--kind 2 --rate 20 --calib 0.0925,3900,90,30,29.5,95,-4,0.09");
  makeStation({{2, command}}, 2, 1);
  ASSERT_EQ(link->start(), station::RadarServerLink::StartOutcome::Pending);
  ASSERT_TRUE(pump([&] { return started.has_value(); }));
  EXPECT_TRUE(*started);
  EXPECT_EQ(link->state(), State::Connected);
  ASSERT_TRUE(pump([&] { return channel().HumInvalid == 0 && channel().TempInvalid == 0; }));
  EXPECT_EQ(channel().Temperature, 15.0);
  EXPECT_EQ(channel().Humidity, 65.0);
  // The coefficients came first and stay in memory.
  EXPECT_EQ(config->RecentParmA, 0.0925f);
  EXPECT_EQ(config->RecentParmB, 3900.0f);
  EXPECT_EQ(config->RecentParmR02, 29.5f);
  EXPECT_EQ(state.Converter.calibration().M, 0.09f);

  const auto lines = linkLog();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Server loaded: \"" + command + "\"");
  EXPECT_EQ(lines[1], "Socket connection established");
  // DebugStatus copies each message into the log.
  EXPECT_EQ(lines[2], "TLM CV R1 30");
  EXPECT_TRUE(logged("TLM T1 15.00"));
  EXPECT_TRUE(logged("TLM H1 65.0"));

  const pid_t server = *link->serverPid();
  link->stop();
  EXPECT_EQ(link->state(), State::Stopped);
  EXPECT_EQ(::kill(server, 0), -1); // ended and reaped
}

TEST_F(RadarServerLinkTest, FrequencyKindFollowsAFlyingSonde) {
  makeStation({{0, simCommand("--kind 0 --rate 10 --flight isa --speed 30 --launch-after 1")}});
  ASSERT_EQ(link->start(), station::RadarServerLink::StartOutcome::Pending);
  ASSERT_TRUE(pump([&] { return started.has_value(); }));
  ASSERT_TRUE(*started);
  ASSERT_TRUE(pump([&] { return channel().TempInvalid == 0 && channel().HumInvalid == 0; }));
  // Climbing through the ISA the sonde cools 6.5 K a kilometre: channel 1 follows it down.
  std::vector<double> seen;
  ASSERT_TRUE(pump([&] {
    const double t = channel().Temperature;
    if (seen.empty() || t != seen.back()) {
      seen.push_back(t);
    }
    return t < 12.0;
  }));
  EXPECT_GT(seen.size(), 5u);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_LE(seen[i], seen[i - 1] + 0.01) << i;
  }
  EXPECT_LE(seen.front(), 15.05);
  EXPECT_GE(channel().Humidity, 0.0);
  EXPECT_LE(channel().Humidity, 100.0);
  EXPECT_EQ(channel().RefPeriod, 8000);
  // No message text is logged while DebugStatus is 0.
  for (const std::string &line : linkLog()) {
    EXPECT_EQ(line.find("124.99"), std::string::npos) << line;
  }
}

TEST_F(RadarServerLinkTest, LateServerIsReachedOnAboutTheThirdRetry) {
  makeStation({{2, simCommand("--kind 2 --listen-after 3")}});
  link->start();
  ASSERT_TRUE(pump([&] { return started.has_value(); }));
  EXPECT_TRUE(*started);
  // One attempt at once, then one a second: listening at 3 s is met by retry 3, or a little
  // later when the machine is slow to start the server.
  EXPECT_GE(link->lastAttempts(), 3);
  EXPECT_LE(link->lastAttempts(), 8);
  EXPECT_EQ(linkLog().back(), "Socket connection established");
  // The owner's thread was free all along.
  EXPECT_GT(dispatches, 20);
}

TEST_F(RadarServerLinkTest, NoServerMeansNoPanel) {
  retryInterval = std::chrono::milliseconds(50);
  makeStation({{2, "no-such-radar-server --port " + std::to_string(port)}});
  link->start();
  ASSERT_TRUE(pump([&] { return started.has_value(); }));
  EXPECT_FALSE(*started);
  EXPECT_EQ(link->state(), State::Failed);
  EXPECT_EQ(link->lastAttempts(), 11);
  EXPECT_EQ(linkLog(), (std::vector<std::string>{"Server failed to load: \"no-such-radar-server --port " +
                                                     std::to_string(port) + "\"",
                                                 "Failed to connect socket"}));
  EXPECT_FALSE(link->serverPid());
}

TEST_F(RadarServerLinkTest, OtherProcessorTypesStartNothing) {
  makeStation({{2, simCommand("--kind 2")}}, 0);
  EXPECT_EQ(link->start(), station::RadarServerLink::StartOutcome::Ready);
  EXPECT_EQ(link->state(), State::NoLink);
  EXPECT_FALSE(link->serverPid());
  link->dispatch();
  link->terminateServer();
  link->stop();
  EXPECT_TRUE(linkLog().empty());
  EXPECT_EQ(channel().TempInvalid, 1);
}

// The server dies under the station: it is restarted, reconnected, and the
// owner's thread keeps running its timers all the while.
TEST_F(RadarServerLinkTest, KilledServerIsReloadedAndReconnected) {
  retryInterval = std::chrono::milliseconds(100);
  const std::string command = simCommand("--kind 2 --rate 10 --listen-after 0.5");
  makeStation({{2, command}});
  link->start();
  ASSERT_TRUE(pump([&] { return started.has_value() && channel().TempInvalid == 0; }));
  ASSERT_TRUE(*started);
  const pid_t first = *link->serverPid();

  // Recording ticks of 10 s while the server is away: stale after 20 s and 30 s.
  bool sawReconnecting = false;
  observe = [&] { sawReconnecting = sawReconnecting || link->state() == State::Reconnecting; };
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  ASSERT_TRUE(pump([&] { return link->state() == State::Reconnecting; }));
  for (int tick = 0; tick < 3; ++tick) {
    link->advanceAges(10000);
  }
  EXPECT_EQ(channel().TempInvalid, 1);
  EXPECT_EQ(channel().HumInvalid, 1);
  ASSERT_TRUE(pump([&] { return link->state() == State::Connected && channel().TempInvalid == 0; }));
  ASSERT_TRUE(pump([&] { return channel().HumInvalid == 0; }));
  EXPECT_TRUE(sawReconnecting) << "the reconnection held up the owner's thread";
  EXPECT_NE(*link->serverPid(), first);

  const auto lines = linkLog();
  const std::vector<std::string> expected = {
      "Server loaded: \"" + command + "\"", "Socket connection established", "Socket connection lost",
      "Server reloaded: \"" + command + "\"", "Socket connection reestablished"};
  EXPECT_EQ(lines, expected);
}

// The operator picks another kind: its server replaces the old one.
TEST_F(RadarServerLinkTest, TerminatingTheServerBringsUpTheSelectedKind) {
  const std::string second = simCommand("--kind 0 --rate 10");
  makeStation({{2, simCommand("--kind 2 --rate 10")}, {0, second}});
  link->start();
  ASSERT_TRUE(pump([&] { return started.has_value(); }));
  ASSERT_TRUE(*started);
  const pid_t first = *link->serverPid();
  config->RecentSondeType = 1;
  link->terminateServer();
  EXPECT_EQ(::kill(first, 0), -1);
  ASSERT_TRUE(pump([&] { return link->state() == State::Connected && channel().RefPeriod == 8000; }));
  // The standing sonde's 15 °C and 65 % through the frequencies and the default calibration.
  ASSERT_TRUE(pump([&] { return channel().TempPeriod2 != 0 && channel().HumPeriod != 0; }));
  EXPECT_NEAR(channel().Temperature, 15.0, 0.05);
  EXPECT_NEAR(channel().Humidity, 65.0, 0.5);
  const auto lines = linkLog();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "Socket connection lost");
  EXPECT_EQ(lines[3], "Server reloaded: \"" + second + "\"");
  EXPECT_EQ(lines[4], "Socket connection reestablished");

  // With no server running, terminating does nothing.
  link->stop();
  link->terminateServer();
}

// A server that drops the connection but lives on: its reload cannot take
// the port, the link reconnects to it, and stopping the link ends it too
// instead of leaving it running after the station.
TEST_F(RadarServerLinkTest, StopEndsAServerThatOutlivedItsReload) {
  makeStation({{2, simCommand("--kind 2 --rate 10")}});
  link->start();
  ASSERT_TRUE(pump([&] { return link->state() == State::Connected; }));
  const pid_t first = *link->serverPid();

  // The simulator serves one station at a time: another client drops the link's connection.
  const int other = connectLocal(port);
  ASSERT_GE(other, 0);
  ASSERT_TRUE(pump([&] {
    const auto lines = linkLog();
    return lines.size() >= 5 && link->state() == State::Connected;
  }));
  ::close(other);
  EXPECT_EQ(::kill(first, 0), 0) << "the first server still serves";

  link->stop();
  EXPECT_EQ(::kill(first, 0), -1) << "the first server outlived the link";
}

// A server that cannot be started again leaves the link down for the run.
TEST_F(RadarServerLinkTest, FailedReconnectionLeavesTheLinkDown) {
  retryInterval = std::chrono::milliseconds(50);
  makeStation({{2, simCommand("--kind 2 --rate 10")}, {2, "no-such-radar-server"}});
  link->start();
  ASSERT_TRUE(pump([&] { return started.has_value(); }));
  ASSERT_TRUE(*started);
  config->RecentSondeType = 1;
  link->terminateServer();
  ASSERT_TRUE(pump([&] { return link->state() == State::Down; }));
  const auto lines = linkLog();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "Socket connection lost");
  EXPECT_EQ(lines[3], "Server failed to reload: \"no-such-radar-server\"");
  EXPECT_EQ(lines[4], "Failed to reconnect socket");
  EXPECT_EQ(link->lastAttempts(), 11);
  // Down stays down: nothing more happens.
  link->dispatch();
  EXPECT_EQ(linkLog().size(), 5u);
}

} // namespace
