// The serial link over lines it is handed: what it writes to the selector and
// the data line for one transaction, how it judges what comes back, and the
// opener that stands in for the named ports.
#include "telemetry/link_frame.h"
#include "telemetry/serial_link.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

using namespace telemetry;
using Bytes = std::vector<uint8_t>;

namespace {

// Lines that note every call and answer with the replies queued for them.
struct ScriptedLines {
  std::vector<std::string> calls;
  std::deque<Bytes> replies; // one per write; an empty one is silence
};

class ScriptedTransport : public LineTransport {
public:
  explicit ScriptedTransport(ScriptedLines &lines) : lines_(lines) {}
  bool writeSelector(const uint8_t *data, size_t size, int) override {
    lines_.calls.push_back("select " + hex(data, size));
    return true;
  }
  void discardInput() override { lines_.calls.push_back("discard"); }
  bool write(const uint8_t *data, size_t size, int) override {
    lines_.calls.push_back("write " + hex(data, size));
    return true;
  }
  long read(uint8_t *buf, size_t cap, int intervalMs, int totalMs, const CompleteFn &complete) override {
    lines_.calls.push_back("read " + std::to_string(intervalMs) + "/" + std::to_string(totalMs));
    if (lines_.replies.empty()) {
      return 0;
    }
    const Bytes reply = lines_.replies.front();
    lines_.replies.pop_front();
    const size_t n = std::min(cap, reply.size());
    std::copy_n(reply.begin(), n, buf);
    EXPECT_TRUE(n == 0 || complete(buf, n)) << "a whole frame ends the read";
    return long(n);
  }

  static std::string hex(const uint8_t *p, size_t n) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
      s += b;
    }
    return s;
  }

private:
  ScriptedLines &lines_;
};

// A module's reply frame around these data bytes.
Bytes replyFrame(const Bytes &data) {
  Bytes out = {0x1B, 0x80};
  unsigned sum = 0x9B;
  for (uint8_t b : data) {
    out.push_back(b);
    sum += b;
    if (b == 0x1B) {
      out.push_back(b);
      sum += b;
    }
  }
  out.insert(out.end(), {0x1B, 0x03});
  out.push_back(uint8_t(sum + 0x1E));
  return out;
}

TEST(LinkOverLines, OneTransactionSelectsDiscardsWritesAndReads) {
  ScriptedLines lines;
  lines.replies = {replyFrame({0, 0, 0x45, 0, 0x10, 0x27, 0x88, 0x13})};
  SerialLink link;
  ASSERT_EQ(link.open(std::make_unique<ScriptedTransport>(lines)), kLinkOk);
  EXPECT_TRUE(link.isOpen());
  AngleCodes codes;
  ASSERT_EQ(link.pollAngles(codes), kLinkOk);
  EXPECT_EQ(codes.azimuth, 10000);
  EXPECT_EQ(codes.elevation, 5000);
  // МИУ's line address, then the request frame 1B 80 45 1B 03 with its
  // checksum (0x9B + 0x45 + 0x1E), read with the data line's time-outs.
  EXPECT_EQ(lines.calls,
            (std::vector<std::string>{"select CC", "discard", "write 1B 80 45 1B 03 FE", "read 50/500"}));
  EXPECT_EQ(link.lastWireBytes(), 6u + 13u);
  EXPECT_EQ(link.statistics(kModuleAngles).successes, 1);
}

TEST(LinkOverLines, RepliesAreJudgedAsOnTheWire) {
  struct Case {
    const char *name;
    Bytes reply;
    int result;
  };
  const Case cases[] = {
      {"silence", {}, kLinkProtocolError},
      {"wrong echo", replyFrame({0, 0, 0x46, 0, 0, 0, 0, 0}), kLinkProtocolError},
      {"too short", replyFrame({0, 0, 0x45, 0, 0, 0, 0}), kLinkProtocolError},
      {"bad checksum",
       [] {
         Bytes b = replyFrame({0, 0, 0x45, 0, 0, 0, 0, 0});
         b.back() ^= 1;
         return b;
       }(),
       kLinkProtocolError},
      {"escaped data", replyFrame({0, 0, 0x45, 0, 0x1B, 0, 0, 0}), kLinkOk},
  };
  for (const Case &c : cases) {
    ScriptedLines lines;
    lines.replies = {c.reply};
    SerialLink link;
    ASSERT_EQ(link.open(std::make_unique<ScriptedTransport>(lines)), kLinkOk);
    AngleCodes codes;
    EXPECT_EQ(link.pollAngles(codes), c.result) << c.name;
    EXPECT_EQ(link.statistics(kModuleAngles).failures, c.result == kLinkOk ? 0 : 1) << c.name;
  }
}

TEST(LinkOverLines, OpenerStandsInForTheNamedPorts) {
  ScriptedLines lines;
  std::vector<std::pair<std::string, std::string>> asked;
  SerialLink link;
  link.setLineOpener(
      [&](const std::string &lineComm, const std::string &lineSel) -> std::unique_ptr<LineTransport> {
        asked.emplace_back(lineComm, lineSel);
        if (lineSel == "none") {
          return nullptr;
        }
        return std::make_unique<ScriptedTransport>(lines);
      });
  EXPECT_EQ(link.open("no colon", "sel"), kLinkBadSetting) << "the setting is still checked";
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(link.open("/dev/ttyS0:9600,n,8,1", "none"), kLinkNotOpen);
  EXPECT_FALSE(link.isOpen());
  ASSERT_EQ(link.open("/dev/ttyS0:9600,n,8,1", "/dev/ttyS1"), kLinkOk);
  EXPECT_TRUE(link.isOpen());
  EXPECT_EQ(asked.back(), std::make_pair(std::string("/dev/ttyS0:9600,n,8,1"), std::string("/dev/ttyS1")));
  lines.replies = {replyFrame({0, 0, 0x21, 0})};
  EXPECT_EQ(link.trackingTest(), kLinkOk);
  link.close();
  EXPECT_FALSE(link.isOpen());
  EXPECT_EQ(link.trackingTest(), kLinkNotOpen);
  EXPECT_EQ(link.open(nullptr), kLinkNotOpen);
}

} // namespace
