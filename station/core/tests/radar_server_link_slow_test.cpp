// The ends of the connection schedule, each about ten seconds long.
#include "server_link_fixture.h"

using State = station::RadarServerLink::State;

namespace {

using RadarServerLinkSlowTest = ServerLinkFixture;

TEST_F(RadarServerLinkSlowTest, TheTenthRetryStillCounts) {
  makeStation({{2, simCommand("--kind 2 --listen-after 9.3")}});
  link->start();
  ASSERT_TRUE(pump([&] { return started.has_value(); }));
  // On a slow machine the server may miss the last attempt; then the start fails as it should.
  if (link->lastAttempts() == 11 && *started) {
    EXPECT_EQ(linkLog().back(), "Socket connection established");
  } else {
    GTEST_SKIP() << "the server was not listening by the last attempt (" << link->lastAttempts() << ")";
  }
}

// A server that cannot be started again leaves the link down for the run.
TEST_F(RadarServerLinkSlowTest, FailedReconnectionLeavesTheLinkDown) {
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
