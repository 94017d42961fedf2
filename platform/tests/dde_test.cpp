#include "platform/dde.h"

#include "testing/tempdir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

class DdeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ::chmod(dir.path().c_str(), 0700);
    ::setenv("DDE_DIR", (dir / "dde").c_str(), 1);
  }
  void TearDown() override {
    stop = true;
    if (thread.joinable()) {
      thread.join();
    }
    ::unsetenv("DDE_DIR");
  }
  void serve(platform::dde::Server::Handler handler) {
    thread = std::thread([this, handler] {
      while (!stop) {
        server.poll(handler, 20);
      }
    });
  }
  TempDir dir;
  platform::dde::Server server;
  std::thread thread;
  std::atomic<bool> stop{false};
};

TEST_F(DdeTest, TransactionsAreAnsweredWithTheServersVerdict) {
  ASSERT_TRUE(server.listen("TeletypePrintManager", "SendTaskConversation"));
  std::vector<std::string> received;
  std::mutex m;
  serve([&](const std::string &text) {
    std::lock_guard lock(m);
    received.push_back(text);
    return text.rfind("AddTask", 0) == 0;
  });
  platform::dde::Client c;
  ASSERT_TRUE(c.connect("TeletypePrintManager", "SendTaskConversation"));
  const std::string task("AddTask\r\nTTAA\r\n2\r\n0\r\n\0", 23);
  EXPECT_TRUE(c.execute(task));
  EXPECT_FALSE(c.execute("Other"));
  EXPECT_FALSE(c.execute(std::string(platform::dde::kMaxTransaction + 1, 'x')));
  c.disconnect();
  std::lock_guard lock(m);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], task);
}

TEST_F(DdeTest, NoServerNoLinkAndSharedDirectoriesAreRefused) {
  platform::dde::Client c;
  EXPECT_FALSE(c.connect("TeletypePrintManager", "SendTaskConversation"));
  EXPECT_FALSE(c.execute("AddTask"));

  std::filesystem::create_directory(dir / "dde");
  ::chmod((dir / "dde").c_str(), 0777);
  std::string error;
  EXPECT_FALSE(server.listen("S", "T", &error));
  EXPECT_NE(error.find("private"), std::string::npos);
}

} // namespace
