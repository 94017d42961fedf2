// The user-interface thread queues and reads statistics while the acquisition
// thread polls and walks the queue; nothing is lost, nothing posted twice.
#include "telemetry/serial_link.h"
#include "testing/radar_sim_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace telemetry;

namespace {

TEST(LinkThreads, QueueFromOneThreadRunOnAnother) {
  RadarSimProcess sim({"--baud", "115200"});
  SerialLink link;
  ASSERT_NO_FATAL_FAILURE(connectLink(sim, link, "115200,n,8,1"));
  auto box = std::make_shared<LinkMailbox>();

  std::atomic<bool> stop{false};
  std::thread acquisition([&] {
    while (!stop) {
      link.processQueue();
      AngleCodes codes;
      link.pollAngles(codes);
    }
    link.processQueue();
  });

  constexpr uint32_t kCommands = 60;
  for (uint32_t id = 1; id <= kCommands; ++id) {
    ASSERT_EQ(id % 3 == 0 ? link.queueEndOfBatch(id, box) : link.queueTrackingTest(id, box), kLinkOk);
    const LinkStatistics s = link.statistics(-1);
    EXPECT_EQ(s.failures, 0);
    EXPECT_LE(s.recentSuccesses, 60);
    if (id % 10 == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  uint32_t expect = 1;
  while (expect <= kCommands) {
    const auto m = box->waitTake(5000);
    ASSERT_TRUE(m) << "completion " << expect << " missing";
    EXPECT_EQ(m->identifier(), expect);
    EXPECT_EQ(m->result(), kLinkOk);
    ++expect;
  }
  stop = true;
  acquisition.join();
  EXPECT_EQ(box->size(), 0u);
  EXPECT_EQ(link.statistics(kModuleTracking).successes, int(kCommands - kCommands / 3));
}

TEST(LinkThreads, CloseWhileTheAcquisitionThreadPolls) {
  RadarSimProcess sim({"--baud", "115200"});
  SerialLink link;
  ASSERT_NO_FATAL_FAILURE(connectLink(sim, link, "115200,n,8,1"));
  auto box = std::make_shared<LinkMailbox>();
  std::atomic<bool> stop{false};
  std::atomic<int> closedResults{0};
  std::thread acquisition([&] {
    while (!stop) {
      link.processQueue();
      std::array<uint8_t, 12> track{};
      if (link.pollTracking(track) == kLinkNotOpen) {
        ++closedResults;
      }
    }
  });
  for (uint32_t id = 1; id <= 20; ++id) {
    link.queueAngles(id, box);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  link.close();
  EXPECT_EQ(link.queueAngles(99, box), kLinkNotOpen);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (closedResults == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  stop = true;
  acquisition.join();
  EXPECT_GT(closedResults.load(), 0);
  while (auto m = box->take()) {
    EXPECT_NE(m->identifier(), 99u);
  }
}

} // namespace
