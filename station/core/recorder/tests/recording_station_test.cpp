// The station's recording path killed in the middle of a flight, as a
// program against radar-complex-sim over real pseudo-terminals: every row
// written so far stays whole and the processor reads the flight.
#include "kn4_part_a.h"
#include "recording_rig.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(RecordingStation, KilledInTheMiddleOfAFlightLeavesEveryRowWholeAndProcessable) {
  RecordingRig rig(2.0);
  ASSERT_TRUE(rig.sim->ready()) << rig.sim->error();
  const auto pid = rig.start({"--plain"});
  ASSERT_TRUE(pid);
  // Some 2.5 km of flight, then a kill at an odd moment between two ticks.
  ASSERT_TRUE(waitUntil(
      [&] {
        const std::string base = rig.base();
        return !base.empty() && readRows(base + ".crd", 4).rows.size() >= 50;
      },
      std::chrono::seconds(300)));
  std::this_thread::sleep_for(std::chrono::milliseconds(137));
  ::kill(*pid, SIGKILL);
  ASSERT_TRUE(
      waitUntil([&] { return platform::pollProcessExit(*pid).has_value(); }, std::chrono::seconds(30)));

  const std::string base = rig.base();
  const Rows crd = readRows(base + ".crd", 4), tu = readRows(base + ".tu", 3),
             tu2 = readRows(base + ".tu2", 3);
  EXPECT_TRUE(crd.whole);
  EXPECT_TRUE(tu.whole);
  EXPECT_TRUE(tu2.whole);
  // The kill may fall between the rows of one tick.
  EXPECT_LE(crd.rows.size() - tu2.rows.size(), 1u);
  EXPECT_LE(tu.rows.size(), crd.rows.size());
  EXPECT_GE(tu.rows.size(), tu2.rows.size());
  const auto info = platform::readTextLines(base + ".info");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->size(), 16u);
  EXPECT_EQ(info->back(), "RadioZondType:\t//");
  EXPECT_FALSE(rig.logged("Flight: ended"));

  const auto out = rig.station / "kn4.txt";
  ASSERT_EQ(runToFile({std::string(AERO_BIN_DIR) + "/ZufProcessor", "--batch", base, "KN4TelegrammAB"}, out),
            0);
  const auto levels = standardLevels(partA(readBytes(out)));
  ASSERT_GE(levels.size(), 3u) << readBytes(out);
  EXPECT_EQ(levels[2].pressure, 850);
}

} // namespace
