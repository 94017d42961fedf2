#pragma once
#include "telemetry/line_transport.h"
#include "telemetry/link_command.h"
#include "telemetry/link_frame.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace telemetry {

// Result codes of every link operation.
enum : int {
  kLinkOk = 0,
  kLinkBadSetting = 2,
  kLinkNotOpen = 4,
  kLinkProtocolError = 10,
  kLinkIoError = 1000,
};

// Statistics index = check-up line - 1.
enum LinkModule : int {
  kModuleTransceiver = 0, // МПП / МУПП
  kModuleRangeFinder = 1, // МИД
  kModuleTracking = 2,    // МСП
  kModuleTelemetry = 3,   // МТЛМ
  kModuleAngles = 4,      // МИУ
  kModuleAfc = 5,         // МАПЧ
};
constexpr int kLinkModules = 6;
constexpr std::array<uint8_t, kLinkModules> kModuleAddress = {153, 102, 170, 51, 204, 85};
// The operator's name of a module (UTF-8); module 0 depends on ReceiverType.
const char *moduleName(int module, int receiverType);

struct LinkStatistics {
  int successes = 0;
  int failures = 0;
  int recentSuccesses = 0; // among the last 10 outcomes
  int recentFailures = 0;
};

// Why an exchange with a module failed, as far as the line shows it.
enum class LinkFault : int {
  NoReply = 0, // nothing came back in time
  Truncated,   // a reply began but did not end in time
  Garbage,     // bytes that are no frame, or a frame that answers another request
  BadChecksum, // a whole frame whose checksum does not match
  LineError,   // the line itself failed (write or read error)
};
constexpr int kLinkFaultKinds = 5;
// How often each kind occurred, since the link was made; never reset, so a
// reader takes differences.
using LinkFaultCounts = std::array<long, kLinkFaultKinds>;

// Reply length rule: exactly or at least `length` data bytes.
struct ReplyRule {
  size_t length;
  bool exact;
};

struct TelemetryReply {
  uint8_t echo = 0;
  uint8_t status = 0;
  std::array<uint16_t, 4> counts{}; // reference, temperature 1, humidity, temperature 2
};

struct AngleCodes {
  int16_t azimuth = 0;
  int16_t elevation = 0;
};

// The serial line to the radar modules and the line selector in front of it.
// Open, close, queueing and statistics may be called from any thread; the
// transactions, processQueue() included, belong to the acquisition thread.
class SerialLink {
public:
  SerialLink();
  ~SerialLink();
  SerialLink(const SerialLink &) = delete;
  SerialLink &operator=(const SerialLink &) = delete;

  // lineComm: "device:settings" (both mode-string forms); lineSel: the
  // selector device. Returns 0, 2 (no ":") or 4.
  int open(const std::string &lineComm, const std::string &lineSel);
  // Opens the link over lines already at hand (the radar complex model in a
  // test's own process). Returns 4 for none, else 0.
  int open(std::unique_ptr<LineTransport> transport);
  // What open(lineComm, lineSel) opens the named lines with, for a caller
  // that cannot be handed the lines (a test behind the windows); empty for
  // the serial ports. The opener returns no lines for 4.
  using LineOpener =
      std::function<std::unique_ptr<LineTransport>(const std::string &lineComm, const std::string &lineSel)>;
  void setLineOpener(LineOpener opener);
  // Clears the statistics; drops pending commands unposted and closes both lines.
  void close();
  bool isOpen() const;
  void resetStatistics();
  // module 0..5, or -1 for the sum over all modules.
  LinkStatistics statistics(int module) const;
  LinkFaultCounts faultCounts(int module) const;

  void setDriveMultiplier(int k) { driveMultiplier_ = k; }
  // Called on the acquisition thread after each executed queued command,
  // before its completion is posted (the acquisition loop keeps the zone and
  // range finder mode from it).
  void setCommandObserver(std::function<void(const LinkCommand &, int result)> observer);

  // Queueing: 4 without queueing when the link is closed, else 0.
  int queue(const LinkCommand &command);
  int queueEndOfBatch(uint32_t id, LinkTargetRef target);
  int queueDriveParameter(uint16_t parameter, uint16_t value, uint32_t id, LinkTargetRef target, bool repeat);
  int queueDriveOffsets(int16_t azimuth, int16_t elevation, uint32_t id, LinkTargetRef target);
  int queueReceiverCheckup(uint32_t id, LinkTargetRef target);
  int queueReceiverStart(uint32_t id, LinkTargetRef target, bool repeat);
  int queueZone(uint8_t p1, uint32_t id, LinkTargetRef target);
  int queueTuneReceiver(uint16_t code, uint8_t p1, uint32_t id, LinkTargetRef target);
  int queueTransmitterFrequency(uint32_t kilohertz, uint32_t id, LinkTargetRef target);
  int queueRangeFinderTest(uint8_t p1, uint8_t p2, uint32_t id, LinkTargetRef target);
  int queueRangeFinderWork(uint8_t p1, uint8_t p2, uint32_t id, LinkTargetRef target, bool repeat);
  int queueTrackingTest(uint32_t id, LinkTargetRef target);
  int queueTrackingWork(uint8_t p1, uint32_t id, LinkTargetRef target, bool repeat);
  int queueTelemetryCheckup(uint32_t id, LinkTargetRef target);
  int queueTelemetryStart(uint32_t id, LinkTargetRef target, bool repeat);
  int queueAngles(uint32_t id, LinkTargetRef target);
  int queueAfcCheckup(uint32_t id, LinkTargetRef target);
  int queueAfcStart(uint32_t id, LinkTargetRef target, bool repeat);
  size_t pendingCommands() const;
  // Executes and removes every queued command, first in first out.
  void processQueue();
  // Runs one command as the queue would, without posting.
  int execute(const LinkCommand &command);

  // Transactions. Outputs are written only on success.
  int pollRange(std::array<uint8_t, 106> &record);      // МИД 15 12
  int pollTracking(std::array<uint8_t, 12> &reply);     // МСП 25 21
  int pollTelemetry(TelemetryReply &reply);             // МТЛМ 05 01
  int pollReceiver(std::array<uint8_t, 30> &state);     // МПП 55 51, data bytes 2-31
  int pollReceiverExtra(std::array<uint8_t, 6> &extra); // МПП 59 50, data bytes 2-7
  int pollAfcLevels(std::array<uint16_t, 4> &levels);   // МАПЧ 25 21
  int pollAngles(AngleCodes &codes);                    // МИУ 45
  int sendDriveOffsets(int azimuth, int elevation);     // МСП 41 04, times DriveMultiplier
  int setDriveParameter(uint16_t parameter, uint16_t value);
  int trackingTest();
  int trackingWork(uint8_t p1);
  int rangeFinderTest(uint8_t p1, uint8_t p2);
  int rangeFinderWork(uint8_t p1, uint8_t p2);
  int telemetryCheckup();
  int telemetryStart();
  int setZone(uint8_t p1);
  int tuneReceiver(uint16_t code, uint8_t p1); // МПП 53
  int tuneSweep(uint16_t code, uint8_t p1);    // МПП 57, ReceiverType 0 sweep
  int setTransmitterFrequency(uint32_t kilohertz);
  int receiverCheckup();
  int receiverStart();
  int afcCheckup();
  int afcStart();

  // One request-reply exchange with a module; on success the decoded reply
  // is available through lastReply() until the next transaction.
  int transact(int module, std::span<const uint8_t> request, ReplyRule rule);
  std::span<const uint8_t> lastReply() const { return {reply_.data(), replyLength_}; }
  // Bytes of the last transaction on the data line, request and reply together.
  size_t lastWireBytes() const { return wireBytes_; }

private:
  LineOpener lineOpener() const;
  // Closes the lines and the queue (lineMutex_ held).
  void dropLines();
  int enqueue(LinkCommand command);
  void record(int module, bool success);
  void recordFault(int module, LinkFault fault);
  int repeated(uint8_t attempts, const std::function<int()> &send);

  // lineMutex_ keeps open/close away from a running transaction; listMutex_
  // guards the queue, the statistics and the observer and is never held
  // during a transaction.
  mutable std::mutex lineMutex_;
  std::unique_ptr<LineTransport> lines_; // empty while closed
  LineOpener opener_;
  std::array<uint8_t, kLinkBufferSize> buffer_{};
  std::array<uint8_t, kLinkBufferSize> reply_{};
  size_t replyLength_ = 0;
  size_t wireBytes_ = 0;
  std::atomic<int> driveMultiplier_{1};

  mutable std::mutex listMutex_;
  bool queueOpen_ = false;
  std::deque<LinkCommand> queue_;
  struct ModuleStats {
    int successes = 0;
    int failures = 0;
    std::array<uint8_t, 10> ring{};
    int fill = 0;
    int position = 0;
  };
  std::array<ModuleStats, kLinkModules> stats_{};
  std::array<LinkFaultCounts, kLinkModules> faults_{};
  std::function<void(const LinkCommand &, int)> observer_;
};

} // namespace telemetry
