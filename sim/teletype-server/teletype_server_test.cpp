#include "platform/dde.h"
#include "platform/process.h"

#include "testing/tempdir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

bool connectWithin(platform::dde::Client &c, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (c.connect("TeletypePrintManager", "SendTaskConversation")) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(TeletypeServer, SpoolsAcceptedTasksAndRefusesWhenAsked) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0700);
  ::setenv("DDE_DIR", (dir / "dde").c_str(), 1);
  const std::string task = "AddTask\r\nTTAA 63001 27713\r\n2\r\n0\r\nTTAA 63001 27713\r\n99950 ...=\r\n";
  {
    auto pid = platform::spawnProcess({AERO_BIN_DIR "/teletype-server", "--spool", (dir / "spool").string()});
    ASSERT_TRUE(pid);
    platform::dde::Client c;
    ASSERT_TRUE(connectWithin(c, 5000));
    EXPECT_TRUE(c.execute(task + std::string(1, '\0')));
    EXPECT_FALSE(c.execute("Remove\r\n"));
    EXPECT_TRUE(c.execute(task));
    platform::terminateProcess(*pid);
    EXPECT_EQ(readBytes(dir / "spool" / "task-0001.txt"), task);
    EXPECT_EQ(readBytes(dir / "spool" / "task-0002.txt"), task);
    EXPECT_FALSE(std::filesystem::exists(dir / "spool" / "task-0003.txt"));
  }
  {
    // Restarted on the same spool, with a stray file beside the tasks: the
    // numbering goes on and the earlier tasks stay as they were.
    writeBytes(dir / "spool" / "notes.txt", "x");
    auto pid = platform::spawnProcess({AERO_BIN_DIR "/teletype-server", "--spool", (dir / "spool").string()});
    ASSERT_TRUE(pid);
    platform::dde::Client c;
    ASSERT_TRUE(connectWithin(c, 5000));
    EXPECT_TRUE(c.execute("AddTask\r\nnext\r\n"));
    platform::terminateProcess(*pid);
    EXPECT_EQ(readBytes(dir / "spool" / "task-0001.txt"), task);
    EXPECT_EQ(readBytes(dir / "spool" / "task-0003.txt"), "AddTask\r\nnext\r\n");
  }
  {
    auto pid = platform::spawnProcess(
        {AERO_BIN_DIR "/teletype-server", "--spool", (dir / "spool2").string(), "--refuse"});
    ASSERT_TRUE(pid);
    platform::dde::Client c;
    ASSERT_TRUE(connectWithin(c, 5000));
    EXPECT_FALSE(c.execute(task));
    platform::terminateProcess(*pid);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "spool2"));
  }
  ::unsetenv("DDE_DIR");
}

} // namespace
