#include "platform/dde.h"

#include "testing/tempdir.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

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

// A client that gave up waiting closes its link: the server's late answer can
// never be read as the answer to a later request, and a request whose client
// has gone is not carried out.
TEST_F(DdeTest, ATimedOutRequestIsAbandonedWithItsLink) {
  ASSERT_TRUE(server.listen("TeletypePrintManager", "SendTaskConversation"));
  platform::dde::Client c;
  ASSERT_TRUE(c.connect("TeletypePrintManager", "SendTaskConversation"));
  // Nobody serves yet: the answer does not come in time.
  EXPECT_FALSE(c.execute("AddTask\r\nfirst", 200));
  EXPECT_FALSE(c.connected());
  EXPECT_FALSE(c.execute("AddTask\r\nsecond", 200)); // no link, nothing sent

  std::atomic<int> handled{0};
  serve([&](const std::string &) {
    ++handled;
    return true;
  });
  ASSERT_TRUE(c.connect("TeletypePrintManager", "SendTaskConversation"));
  EXPECT_TRUE(c.execute("AddTask\r\nthird", 10000));
  EXPECT_EQ(handled, 1);
}

// One client that sends and never reads its answers must not hold the
// server: others are still served, and the stuck one is dropped.
TEST_F(DdeTest, AClientThatNeverReadsCannotStallTheServer) {
  ASSERT_TRUE(server.listen("S", "T"));
  server.setPeerTimeout(std::chrono::milliseconds(500));
  serve([](const std::string &) { return true; });
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = platform::dde::linkPath("S", "T").string();
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  // Empty transactions, each answered by a byte nobody reads, until the
  // answers have filled everything between the two (or enough went through).
  const char empty[4] = {0, 0, 0, 0};
  long sent = 0;
  while (sent < 50000) {
    if (::send(fd, empty, 4, MSG_NOSIGNAL) == 4) {
      ++sent;
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 300) <= 0) {
      break; // the server takes no more
    }
  }
  ASSERT_GT(sent, 1000);

  platform::dde::Client other;
  ASSERT_TRUE(other.connect("S", "T"));
  EXPECT_TRUE(other.execute("AddTask", 10000)) << "the server is stuck on the client that does not read";

  // The stuck client is let go: its link ends (after the answers it did get).
  bool ended = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  char buf[4096];
  while (!ended && std::chrono::steady_clock::now() < until) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  EXPECT_TRUE(ended);
  ::close(fd);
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

  // A link in a directory others can write is no link to trust: whoever put
  // it there could pose as the server.
  ::chmod((dir / "dde").c_str(), 0700);
  ASSERT_TRUE(server.listen("S", "T"));
  ::chmod((dir / "dde").c_str(), 0777);
  EXPECT_FALSE(c.connect("S", "T"));
  ::chmod((dir / "dde").c_str(), 0700);
  EXPECT_TRUE(c.connect("S", "T"));
}

} // namespace
