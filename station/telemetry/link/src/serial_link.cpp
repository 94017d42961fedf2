/*
 * Runs the request-reply exchanges with the radar modules: the selector line picks a module, then
 * the request goes out and the reply comes back on the data line. open sets up the lines and opens
 * the queue. transact frames one request, reads until a whole frame or a time-out, checks the
 * reply and keeps its decoded data in reply_, which the poll and command methods then read. Every
 * transaction updates per-module counts, a ring of the last ten outcomes and fault counters by
 * kind, all under listMutex_, while lineMutex_ keeps one exchange on the line at a time.
 */
#include "telemetry/serial_link.h"

#include <algorithm>

namespace telemetry {

namespace {

// What a reply that could not be used looked like on the line.
LinkFault replyFault(std::span<const uint8_t> got) {
  // An empty read means the module never answered.
  if (got.empty()) {
    return LinkFault::NoReply;
  }
  const FrameInfo frame = scanReply(got);
  switch (frame.scan) {
  case FrameScan::Incomplete:
    return LinkFault::Truncated;
  case FrameScan::Malformed:
    return LinkFault::Garbage;
  case FrameScan::Complete:
    break;
  }
  // A whole frame with a good checksum fails transact only by its length or by not echoing the
  // request's first byte, so it counts as Garbage.
  return frame.checksumOk ? LinkFault::Garbage : LinkFault::BadChecksum;
}

} // namespace

namespace {
// Time-outs of the data line and of the selector line, in milliseconds.
constexpr int kInterByteMs = 50;
// A whole reply gets kReadTotalMs at most; once it has begun, kInterByteMs of silence ends it.
constexpr int kReadTotalMs = 500;
constexpr int kWriteTotalMs = 500;
constexpr int kSelectorWriteMs = 2000;
} // namespace

const char *moduleName(int module, int receiverType) {
  static constexpr const char *names[kLinkModules] = {"МПП", "МИД", "МСП", "МТЛМ", "МИУ", "МАПЧ"};
  // Out-of-range modules get an empty name.
  if (module < 0 || module >= kLinkModules) {
    return "";
  }
  // Module 0 takes its other name for any nonzero receiver type.
  if (module == kModuleTransceiver && receiverType != 0) {
    return "МУПП";
  }
  return names[module];
}

SerialLink::SerialLink() = default;

SerialLink::~SerialLink() {
  close();
}

// A LineOpener, if one is set, receives both strings unchanged; otherwise the serial ports open
// with the settings after the first colon.
int SerialLink::open(const std::string &lineComm, const std::string &lineSel) {
  const size_t colon = lineComm.find(':');
  if (colon == std::string::npos) {
    return kLinkBadSetting;
  }
  // The opener is copied out under listMutex_, so it is called with neither mutex held.
  if (LineOpener opener = lineOpener()) {
    std::unique_ptr<LineTransport> lines = opener(lineComm, lineSel);
    if (!lines) {
      // A failed opener still closes whatever was open before, so a failed reopen leaves the link
      // closed.
      std::lock_guard line(lineMutex_);
      dropLines();
      return kLinkNotOpen;
    }
    return open(std::move(lines));
  }
  std::lock_guard line(lineMutex_);
  // Old lines and pending commands go before the new ports are tried, so a data line that fails to
  // open leaves the link closed.
  dropLines();
  auto ports = std::make_unique<SerialLineTransport>();
  const auto settings = parseModeString(std::string_view(lineComm).substr(colon + 1));
  if (!settings || !ports->openDataLine(lineComm.substr(0, colon), *settings)) {
    return kLinkNotOpen;
  }
  {
    std::lock_guard list(listMutex_);
    // isOpen goes by queueOpen_, so it is true from here on, even when open then returns 4 for the
    // selector.
    queueOpen_ = true;
  }
  // Without its selector the link stays open on the data line alone.
  const bool selector = ports->openSelector(lineSel);
  lines_ = std::move(ports);
  return selector ? kLinkOk : kLinkNotOpen;
}

void SerialLink::setLineOpener(LineOpener opener) {
  std::lock_guard list(listMutex_);
  opener_ = std::move(opener);
}

SerialLink::LineOpener SerialLink::lineOpener() const {
  std::lock_guard list(listMutex_);
  return opener_;
}

// Replaces any current lines and clears pending commands; the statistics are kept.
int SerialLink::open(std::unique_ptr<LineTransport> transport) {
  if (!transport) {
    return kLinkNotOpen;
  }
  std::lock_guard line(lineMutex_);
  {
    std::lock_guard list(listMutex_);
    queue_.clear();
    queueOpen_ = true;
  }
  lines_ = std::move(transport);
  return kLinkOk;
}

void SerialLink::close() {
  // Only the success and failure counts are cleared; faults_ keeps counting, because its readers
  // take differences.
  resetStatistics();
  std::lock_guard line(lineMutex_);
  dropLines();
}

// The caller holds lineMutex_. Wherever both locks are held, listMutex_ is taken after lineMutex_,
// here and in open and transact alike.
void SerialLink::dropLines() {
  lines_.reset();
  std::lock_guard list(listMutex_);
  queue_.clear();
  queueOpen_ = false;
}

bool SerialLink::isOpen() const {
  std::lock_guard list(listMutex_);
  return queueOpen_;
}

void SerialLink::resetStatistics() {
  std::lock_guard list(listMutex_);
  stats_ = {};
}

// Out-of-range modules give zeros; -1 sums all six modules, recent counts included, so each recent
// sum can reach 60.
LinkStatistics SerialLink::statistics(int module) const {
  LinkStatistics out;
  if (module < -1 || module >= kLinkModules) {
    return out;
  }
  std::lock_guard list(listMutex_);
  for (int m = 0; m < kLinkModules; ++m) {
    if (module != -1 && m != module) {
      continue;
    }
    const ModuleStats &s = stats_[m];
    out.successes += s.successes;
    out.failures += s.failures;
    // Only the first fill slots hold outcomes; once the ring is full, all ten count, whatever
    // position is.
    for (int i = 0; i < s.fill; ++i) {
      (s.ring[i] == 0 ? out.recentSuccesses : out.recentFailures) += 1;
    }
  }
  return out;
}

void SerialLink::record(int module, bool success) {
  std::lock_guard list(listMutex_);
  ModuleStats &s = stats_[module];
  (success ? s.successes : s.failures) += 1;
  // 0 marks a success and 1 a failure. Position wraps at ten, so the eleventh outcome overwrites
  // the first: after 11 calls position is 1 and fill stays 10.
  s.ring[s.position] = success ? 0 : 1;
  s.position = (s.position + 1) % int(s.ring.size());
  if (s.fill < int(s.ring.size())) {
    ++s.fill;
  }
}

int SerialLink::transact(int module, std::span<const uint8_t> request, ReplyRule rule) {
  // The line lock is held for the whole exchange, so open and close wait until it ends.
  std::lock_guard line(lineMutex_);
  // Cleared first, so a failed or refused exchange leaves lastReply() empty and lastWireBytes()
  // zero.
  replyLength_ = 0;
  wireBytes_ = 0;
  if (!lines_) {
    return kLinkNotOpen;
  }
  if (module < 0 || module >= kLinkModules || request.empty()) {
    return kLinkProtocolError;
  }
  int result = kLinkOk;
  // The selector connects the data line to the module; a failure shows up
  // as a silent module, so it is not judged here.
  const uint8_t address = kModuleAddress[module];
  (void)lines_->writeSelector(&address, 1, kSelectorWriteMs);

  // Whatever came in before this request is stale. It is discarded before
  // the request goes out, not after: a module may start its answer while the
  // writer is still returning, and a purge then would eat the reply's start.
  lines_->discardInput();
  // buffer_ carries the encoded request and then the raw reply. Request data that would reach
  // kMaxEncodedRequest makes encodeRequest return 0, which counts as an I/O error and a LineError.
  const size_t length = encodeRequest(request, buffer_);
  if (length == 0 || !lines_->write(buffer_.data(), length, kWriteTotalMs)) {
    result = kLinkIoError;
    recordFault(module, LinkFault::LineError);
  } else {
    // The read stops as soon as the bytes so far scan as a complete frame, without waiting out the
    // inter-byte gap.
    const long got = lines_->read(buffer_.data(), buffer_.size(), kInterByteMs, kReadTotalMs,
                                  [](const uint8_t *p, size_t n) {
                                    return scanReply({p, n}).scan == FrameScan::Complete;
                                  });
    size_t dataLength = 0;
    // Request plus reply bytes, or the request alone when the read failed: a 7-byte request and a
    // 20-byte reply give 27.
    wireBytes_ = length + size_t(std::max(got, 0L));
    if (got < 0) {
      result = kLinkIoError;
      recordFault(module, LinkFault::LineError);
    } else if (decodeReply({buffer_.data(), size_t(got)}, reply_, dataLength) != 0 || dataLength < 3 ||
               reply_[2] != request[0] ||
               (rule.exact ? dataLength != rule.length : dataLength < rule.length)) {
      // The reply must decode, hold at least three data bytes, echo the request's first byte as
      // its third, and meet the rule: {110, true} takes exactly 110 data bytes, {12, false} twelve
      // or more.
      result = kLinkProtocolError;
      recordFault(module, replyFault({buffer_.data(), size_t(got)}));
    } else {
      // Bytes of reply_ past replyLength_ may still hold older data; lastReply() shows only this
      // reply.
      replyLength_ = dataLength;
    }
  }
  // Only exchanges that reached the line count; a closed link or bad arguments return earlier and
  // count neither way.
  record(module, result == kLinkOk);
  return result;
}

LinkFaultCounts SerialLink::faultCounts(int module) const {
  std::lock_guard list(listMutex_);
  // Unlike statistics, -1 gives zeros here rather than a sum.
  return module >= 0 && module < kLinkModules ? faults_[module] : LinkFaultCounts{};
}

void SerialLink::recordFault(int module, LinkFault fault) {
  std::lock_guard list(listMutex_);
  ++faults_[module][static_cast<int>(fault)];
}

namespace {
// Little-endian: bytes 0x34 0x12 give 0x1234. The span must reach index at + 1.
uint16_t le16(std::span<const uint8_t> d, size_t at) {
  return uint16_t(d[at] | (d[at + 1] << 8));
}
// hi and lo split the low 16 bits of an int, so -1 gives 0xFF and 0xFF.
uint8_t hi(int v) {
  return uint8_t((v >> 8) & 0xFF);
}
uint8_t lo(int v) {
  return uint8_t(v & 0xFF);
}
} // namespace

int SerialLink::pollRange(std::array<uint8_t, 106> &record) {
  const uint8_t req[] = {0x15, 0x12};
  const int r = transact(kModuleRangeFinder, req, {110, true});
  if (r == kLinkOk) {
    // The record is data bytes 4 to 109 of the exactly 110-byte reply.
    std::copy_n(reply_.begin() + 4, record.size(), record.begin());
  }
  return r;
}

int SerialLink::pollTracking(std::array<uint8_t, 12> &reply) {
  const uint8_t req[] = {0x25, 0x21};
  const int r = transact(kModuleTracking, req, {16, true});
  if (r == kLinkOk) {
    // Data bytes 4 to 15 of the exactly 16-byte reply.
    std::copy_n(reply_.begin() + 4, reply.size(), reply.begin());
  }
  return r;
}

int SerialLink::pollTelemetry(TelemetryReply &reply) {
  const uint8_t req[] = {0x05, 0x01};
  const int r = transact(kModuleTelemetry, req, {12, false});
  if (r == kLinkOk) {
    const auto d = lastReply();
    // transact has checked this byte against the request, so echo is always 0x05 here.
    reply.echo = d[2];
    reply.status = d[3];
    for (size_t i = 0; i < 4; ++i) {
      reply.counts[i] = le16(d, 4 + 2 * i);
    }
  }
  return r;
}

int SerialLink::pollReceiver(std::array<uint8_t, 30> &state) {
  const uint8_t req[] = {0x55, 0x51};
  const int r = transact(kModuleTransceiver, req, {31, false});
  if (r == kLinkOk) {
    // A reply of exactly 31 bytes has no byte 31; it reads as 0 rather
    // than as whatever an earlier reply left in the buffer.
    state.fill(0);
    const auto d = lastReply();
    // Data bytes 2 to 31 at most; a longer reply is cut there.
    std::copy(d.begin() + 2, d.begin() + std::min<size_t>(d.size(), 32), state.begin());
  }
  return r;
}

int SerialLink::pollReceiverExtra(std::array<uint8_t, 6> &extra) {
  const uint8_t req[] = {0x59, 0x50};
  const int r = transact(kModuleTransceiver, req, {7, false});
  if (r == kLinkOk) {
    extra.fill(0);
    const auto d = lastReply();
    // Data bytes 2 to 7 at most; the rest of a longer reply is ignored.
    std::copy(d.begin() + 2, d.begin() + std::min<size_t>(d.size(), 8), extra.begin());
  }
  return r;
}

int SerialLink::pollAfcLevels(std::array<uint16_t, 4> &levels) {
  const uint8_t req[] = {0x25, 0x21};
  const int r = transact(kModuleAfc, req, {16, false});
  if (r == kLinkOk) {
    for (size_t i = 0; i < 4; ++i) {
      // The words at bytes 8 to 15; bytes 4 to 7 are not read.
      levels[i] = le16(lastReply(), 8 + 2 * i);
    }
  }
  return r;
}

int SerialLink::pollAngles(AngleCodes &codes) {
  const uint8_t req[] = {0x45};
  const int r = transact(kModuleAngles, req, {8, false});
  if (r == kLinkOk) {
    // The words read as two's complement, so bytes 0xFF 0xFF give -1.
    codes.azimuth = static_cast<int16_t>(le16(lastReply(), 4));
    codes.elevation = static_cast<int16_t>(le16(lastReply(), 6));
  }
  return r;
}

int SerialLink::sendDriveOffsets(int azimuth, int elevation) {
  // Read once, so both axes use the same factor. Only the low 16 bits of each product go out, high
  // byte first: azimuth 300 times 2 is 600 = 0x0258, sent as 0x02 0x58.
  const int k = driveMultiplier_;
  const int a = azimuth * k;
  const int b = elevation * k;
  const uint8_t req[] = {0x41, 0x04, hi(a), lo(a), hi(b), lo(b)};
  return transact(kModuleTracking, req, {8, false});
}

int SerialLink::setDriveParameter(uint16_t parameter, uint16_t value) {
  // Parameter and value both go high byte first.
  const uint8_t req[] = {0x41, 0x00, hi(parameter), lo(parameter), hi(value), lo(value)};
  return transact(kModuleTracking, req, {8, false});
}

int SerialLink::trackingTest() {
  const uint8_t req[] = {0x21, 0xC1};
  return transact(kModuleTracking, req, {4, true});
}

int SerialLink::trackingWork(uint8_t p1) {
  const uint8_t req[] = {0x22, p1};
  return transact(kModuleTracking, req, {4, true});
}

int SerialLink::rangeFinderTest(uint8_t p1, uint8_t p2) {
  const uint8_t req[] = {0x11, p1, p2};
  return transact(kModuleRangeFinder, req, {4, true});
}

int SerialLink::rangeFinderWork(uint8_t p1, uint8_t p2) {
  const uint8_t req[] = {0x13, p1, p2};
  return transact(kModuleRangeFinder, req, {4, true});
}

int SerialLink::telemetryCheckup() {
  const uint8_t req[] = {0x04, 0x00};
  return transact(kModuleTelemetry, req, {4, false});
}

int SerialLink::telemetryStart() {
  const uint8_t req[] = {0x01, 0x00};
  return transact(kModuleTelemetry, req, {4, false});
}

int SerialLink::setZone(uint8_t p1) {
  const uint8_t req[] = {0x52, p1};
  return transact(kModuleTransceiver, req, {7, false});
}

int SerialLink::tuneReceiver(uint16_t code, uint8_t p1) {
  // The code goes low byte first, unlike the drive requests.
  const uint8_t req[] = {0x53, lo(code), hi(code), p1};
  return transact(kModuleTransceiver, req, {7, false});
}

int SerialLink::tuneSweep(uint16_t code, uint8_t p1) {
  const uint8_t req[] = {0x57, lo(code), hi(code), p1};
  return transact(kModuleTransceiver, req, {7, false});
}

int SerialLink::setTransmitterFrequency(uint32_t kilohertz) {
  // Only the low 24 bits go out, lowest byte first: 100000 kHz = 0x0186A0 is sent as 0xA0 0x86
  // 0x01.
  const uint8_t req[] = {
      0x57, uint8_t(kilohertz), uint8_t(kilohertz >> 8), uint8_t(kilohertz >> 16), 0, 0, 0, 0, 0, 0x40};
  return transact(kModuleTransceiver, req, {7, false});
}

int SerialLink::receiverCheckup() {
  const uint8_t req[] = {0x56, 0x01};
  return transact(kModuleTransceiver, req, {7, false});
}

int SerialLink::receiverStart() {
  const uint8_t req[] = {0x56, 0x02};
  return transact(kModuleTransceiver, req, {7, false});
}

int SerialLink::afcCheckup() {
  // The same bytes as trackingTest, sent to the AFC module with an at-least length rule.
  const uint8_t req[] = {0x21, 0xC1};
  return transact(kModuleAfc, req, {4, false});
}

int SerialLink::afcStart() {
  const uint8_t req[] = {0x22, 0xB1};
  return transact(kModuleAfc, req, {4, false});
}

} // namespace telemetry
