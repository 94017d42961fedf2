/*
 * Tests the link frame codec, the mode-string parser and drainOutput, mostly with table-driven
 * cases under SCOPED_TRACE. The frames built here are 0x1B 0x80, then the data with every 0x1B
 * doubled, then 0x1B 0x03, then a checksum byte. withChecksum computes that checksum as the 8-bit
 * sum of all the bytes before it. Replies are checked both whole, through decodeReply, and prefix
 * by prefix, through scanReply.
 */
#include "telemetry/link_frame.h"
#include "telemetry/serial_port.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace telemetry;
using Bytes = std::vector<uint8_t>;

namespace {

// The sum is taken modulo 256 because the unsigned total is truncated, so 0xFF + 0x02 gives 0x01.
uint8_t sum(const Bytes &b) {
  unsigned s = 0;
  for (uint8_t x : b) {
    s += x;
  }
  return uint8_t(s);
}

Bytes withChecksum(Bytes b) {
  b.push_back(sum(b));
  return b;
}

TEST(LinkFrame, RequestEncoding) {
  struct Case {
    std::string name;
    Bytes data;
    Bytes frame;
  };
  const std::vector<Case> cases = {
      {"range poll", {0x15, 0x12}, withChecksum({0x1B, 0x80, 0x15, 0x12, 0x1B, 0x03})},
      {"escape doubled", {0x41, 0x1B, 0x02}, withChecksum({0x1B, 0x80, 0x41, 0x1B, 0x1B, 0x02, 0x1B, 0x03})},
      {"single byte", {0x45}, withChecksum({0x1B, 0x80, 0x45, 0x1B, 0x03})},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::array<uint8_t, kLinkBufferSize> out{};
    // The returned count is the frame length written into out.
    const size_t n = encodeRequest(c.data, out);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.frame);
  }
  // The doubled byte is summed twice: 0x9B + 0x41 + 2*0x1B + 0x02 + 0x1E.
  std::array<uint8_t, kLinkBufferSize> out{};
  const Bytes data = {0x41, 0x1B, 0x02};
  const size_t n = encodeRequest(data, out);
  EXPECT_EQ(out[n - 1], uint8_t(0x9B + 0x41 + 0x1B + 0x1B + 0x02 + 0x1E));
}

TEST(LinkFrame, RequestMustStayBelowTheBufferLimit) {
  std::array<uint8_t, kLinkBufferSize> out{};
  // The start bytes, end bytes and checksum add 5 to the data, so 1014 data bytes make a 1019-byte
  // frame, the largest accepted. One more data byte makes the call return 0.
  EXPECT_EQ(encodeRequest(Bytes(1014, 0x00), out), 1019u);
  EXPECT_EQ(encodeRequest(Bytes(1015, 0x00), out), 0u);
  // Doubling counts: 507 escapes become 1014 bytes on the wire.
  EXPECT_EQ(encodeRequest(Bytes(508, 0x1B), out), 0u);
  EXPECT_EQ(encodeRequest(Bytes(507, 0x1B), out), 1019u);
}

TEST(LinkFrame, ReplyDecoding) {
  // The range reply holds three set bytes, then 0x07 fill up to size 112, which gives 110 data
  // bytes after the two start bytes. range111 inserts one more fill byte before the end marker.
  Bytes range = {0x1B, 0x80, 0x00, 0x00, 0x15};
  range.resize(2 + 110, 0x07);
  range.insert(range.end(), {0x1B, 0x03});
  Bytes range111 = range;
  range111.insert(range111.end() - 2, 0x07);

  struct Case {
    std::string name;
    Bytes wire;
    int result;
    Bytes data;
  };
  // 0 means success, and 10 is returned for every rejected frame. The start must be the first
  // byte, an escape may only be followed by 0x1B or 0x03, and the checksum must be present and
  // match. Bytes after the checksum are ignored.
  const std::vector<Case> cases = {
      {"plain", withChecksum({0x1B, 0x80, 0x01, 0x02, 0x45, 0x1B, 0x03}), 0, {0x01, 0x02, 0x45}},
      {"escaped data byte",
       withChecksum({0x1B, 0x80, 0x1B, 0x1B, 0x00, 0x45, 0x1B, 0x03}),
       0,
       {0x1B, 0x00, 0x45}},
      {"trailing bytes ignored",
       [] {
         Bytes b = withChecksum({0x1B, 0x80, 0x01, 0x1B, 0x03});
         b.push_back(0xEE);
         return b;
       }(),
       0,
       {0x01}},
      {"empty", {}, 10, {}},
      {"bad start", withChecksum({0x1B, 0x81, 0x01, 0x1B, 0x03}), 10, {}},
      {"noise before start", withChecksum({0x55, 0x1B, 0x80, 0x01, 0x1B, 0x03}), 10, {}},
      {"stray byte after escape", withChecksum({0x1B, 0x80, 0x01, 0x1B, 0x04, 0x1B, 0x03}), 10, {}},
      {"truncated before end", {0x1B, 0x80, 0x01, 0x02}, 10, {}},
      {"truncated after escape", {0x1B, 0x80, 0x01, 0x1B}, 10, {}},
      {"missing checksum", {0x1B, 0x80, 0x01, 0x1B, 0x03}, 10, {}},
      {"bad checksum",
       [] {
         Bytes b = withChecksum({0x1B, 0x80, 0x01, 0x1B, 0x03});
         b.back() ^= 0x01;
         return b;
       }(),
       10,
       {}},
      {"range 110", withChecksum(range), 0, {}},
      {"range 111 decodes", withChecksum(range111), 0, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::array<uint8_t, kLinkBufferSize> out{};
    // The value 99 shows whether a failed decode resets length to 0.
    size_t length = 99;
    EXPECT_EQ(decodeReply(c.wire, out, length), c.result);
    // Cases with empty expected data check only the result and length.
    if (c.result == 0 && !c.data.empty()) {
      EXPECT_EQ(Bytes(out.begin(), out.begin() + length), c.data);
    }
    if (c.result != 0) {
      EXPECT_EQ(length, 0u);
    }
  }
  std::array<uint8_t, kLinkBufferSize> out{};
  size_t length = 0;
  decodeReply(withChecksum(range111), out, length);
  EXPECT_EQ(length, 111u); // the link's "= 110" rule is what refuses it
}

TEST(LinkFrame, CompletenessIsKnownAsBytesArrive) {
  // The data is 0x01, an escaped 0x1B and 0x45. dataLength is 3 because the doubled byte counts
  // once, while frameLength 9 covers start, four data bytes on the wire, end and checksum.
  const Bytes frame = withChecksum({0x1B, 0x80, 0x01, 0x1B, 0x1B, 0x45, 0x1B, 0x03});
  // No prefix of the frame, including the empty one, may be reported complete.
  for (size_t n = 0; n < frame.size(); ++n) {
    EXPECT_NE(scanReply({frame.data(), n}).scan, FrameScan::Complete) << n;
  }
  const FrameInfo info = scanReply(frame);
  EXPECT_EQ(info.scan, FrameScan::Complete);
  EXPECT_EQ(info.frameLength, frame.size());
  EXPECT_EQ(info.dataLength, 3u);
  EXPECT_TRUE(info.checksumOk);
  // A first byte other than 0x1B is reported malformed at once.
  EXPECT_EQ(scanReply(Bytes{0x00}).scan, FrameScan::Malformed);
}

TEST(LinkFrame, DataLongerThanTheOutputIsRefused) {
  Bytes wire = {0x1B, 0x80};
  wire.insert(wire.end(), 20, 0x11);
  wire.insert(wire.end(), {0x1B, 0x03});
  wire = withChecksum(wire);
  std::array<uint8_t, 10> small{};
  size_t length = 0;
  // Twenty data bytes cannot fit a 10-byte output, so the decode fails with 10.
  EXPECT_EQ(decodeReply(wire, small, length), 10);
}

TEST(ModeString, BothFormsAndTheirFaults) {
  struct Case {
    std::string text;
    bool ok;
    int baud;
    char parity;
    int data;
    int stop;
  };
  const std::vector<Case> cases = {
      {"9600,n,8,1", true, 9600, 'n', 8, 1},
      {"baud=9600 parity=n data=8 stop=1", true, 9600, 'n', 8, 1},
      {" BAUD=115200  PARITY=E DATA=7 STOP=2 ", true, 115200, 'e', 7, 2},
      {"96,o,7,2", true, 9600, 'o', 7, 2},
      {"19200,m,8,1.5,x", true, 19200, 'm', 8, 2},
      {"baud=4800 xon=off octs=off dtr=off rts=off", true, 4800, 0, 0, 0},
      {"", true, 0, 0, 0, 0},
      {"9600", true, 9600, 0, 0, 0},
      {"9600,q,8,1", false, 0, 0, 0, 0},
      {"9600,n,9,1", false, 0, 0, 0, 0},
      {"9600,n,8,3", false, 0, 0, 0, 0},
      {"fast,n,8,1", false, 0, 0, 0, 0},
      {"baud=9600 colour=blue", false, 0, 0, 0, 0},
      {"baud=9600 parity", false, 0, 0, 0, 0},
      {"9600,n,8,1,x,extra", false, 0, 0, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const auto s = parseModeString(c.text);
    ASSERT_EQ(s.has_value(), c.ok);
    if (!c.ok) {
      continue;
    }
    // value_or(0) makes 0 stand for unset, so the flow-key case expects only the baud and the
    // blank string expects nothing at all.
    EXPECT_EQ(s->baud.value_or(0), c.baud);
    EXPECT_EQ(s->parity.value_or(0), c.parity);
    EXPECT_EQ(s->dataBits.value_or(0), c.data);
    EXPECT_EQ(s->stopBits.value_or(0), c.stop);
  }
}

} // namespace

namespace {

// A stalled adapter: bytes sit in the output queue and never leave. A socket
// whose peer does not read has such a queue, counted by the same request.
TEST(SerialPortDrain, AStalledQueueEndsAtTheDeadline) {
  int fds[2];
  // The 4000 bytes fit the socket buffer, so the write completes while they stay queued and
  // unread. The 30 s bound only catches a drain that ignores its deadline.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  const std::string bytes(4000, 'x');
  ASSERT_EQ(::write(fds[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(telemetry::drainOutput(fds[0], start + std::chrono::milliseconds(200)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
      << "held far past its deadline";
  // Once the far end takes the bytes, the queue drains.
  std::string got(bytes.size(), '\0');
  ASSERT_EQ(::read(fds[1], got.data(), got.size()), static_cast<ssize_t>(got.size()));
  EXPECT_TRUE(telemetry::drainOutput(fds[0], std::chrono::steady_clock::now() + std::chrono::seconds(30)));
  // Something without an output queue has nothing to wait for.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // The deadline is already due, yet the call still returns true at once.
  EXPECT_TRUE(telemetry::drainOutput(pipeFds[1], std::chrono::steady_clock::now()));
  for (int fd : {fds[0], fds[1], pipeFds[0], pipeFds[1]}) {
    ::close(fd);
  }
}

} // namespace
