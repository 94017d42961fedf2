// Each fault is named once as it begins and once as it ends, with its count,
// however often it occurs; the screen's list follows it.
#include "log_fixture.h"
#include "station/fault_log.h"

#include <gtest/gtest.h>

namespace {

const station::FaultName kNoReply{"range finder link: no reply", "МИД: нет ответа"};
const station::FaultName kFile{"flight file cannot be created", "Файл полета не создан"};

TEST(FaultLog, BeginsOnceCountsAndEndsAfterAQuietSpellOrWhenCleared) {
  LogFixture f;
  station::FaultLog faults(f.log, 60000);
  std::vector<std::vector<station::ActiveFault>> shown;
  faults.setListener([&](const std::vector<station::ActiveFault> &a) { shown.push_back(a); });

  // The tick count wraps during the fault; its length does not.
  uint32_t t = 0xFFFFF000u;
  for (int cycle = 0; cycle < 100; ++cycle, t += 2000) {
    faults.occurred(kNoReply, cycle % 3 == 0 ? 2 : 0, t);
    faults.settle(t);
  }
  faults.raised(kFile, t);
  faults.raised(kFile, t);
  ASSERT_EQ(faults.active().size(), 2u);
  EXPECT_EQ(faults.active()[1].screen, "МИД: нет ответа");
  EXPECT_EQ(faults.active()[1].count, 68);
  // Quiet for less than the spell: still on.
  faults.settle(t + 57000);
  EXPECT_EQ(faults.active().size(), 2u);
  faults.settle(t + 200000);
  ASSERT_EQ(faults.active().size(), 1u) << "a held fault waits for its clearing";
  EXPECT_EQ(faults.active()[0].count, 2);
  faults.cleared(kFile.log, t + 201000);
  faults.cleared(kFile.log, t + 202000);
  EXPECT_TRUE(faults.active().empty());
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.back().empty());

  const auto m = f.messages();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0], "*Fault begun: range finder link: no reply");
  EXPECT_EQ(m[1], "*Fault begun: flight file cannot be created");
  EXPECT_EQ(m[2], "*Fault ended: range finder link: no reply (68 in 400 s)");
  EXPECT_EQ(m[3], "*Fault ended: flight file cannot be created (2 in 201 s)");

  // A fault after its end begins again; one still on at exit is named as such.
  faults.occurred(kNoReply, 1, t + 300000);
  EXPECT_EQ(f.messages().size(), 5u);
  faults.closeAll(t + 310000);
  EXPECT_TRUE(faults.active().empty());
  EXPECT_EQ(f.messages().back(), "*Fault lasting at exit: range finder link: no reply (1 in 10 s)");
}

} // namespace
