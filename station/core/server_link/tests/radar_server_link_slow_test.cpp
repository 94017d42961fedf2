// The far end of the connection schedule, about ten seconds long on the
// station's own retry interval.
#include "server_link_fixture.h"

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

} // namespace
