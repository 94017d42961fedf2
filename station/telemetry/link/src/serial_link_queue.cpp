/*
 * Turns queued commands into transactions. The queue methods pack their arguments into the P1, P2
 * and W fields of a LinkCommand and append it under listMutex_. processQueue, on the acquisition
 * thread, takes commands one at a time in order, runs each through execute, reports it to the
 * observer and posts a completion to its target. Commands queued with repeat set are tried up to
 * three times and stop at the first success.
 */
#include "telemetry/serial_link.h"

namespace telemetry {

namespace {
LinkCommand command(uint8_t kind, uint32_t id, LinkTargetRef target, bool repeat = false) {
  LinkCommand c;
  c.kind = kind;
  // repeat gives three attempts, otherwise one; P1, P2 and W start at zero.
  c.attempts = repeat ? 3 : 1;
  c.identifier = id;
  c.target = std::move(target);
  return c;
}
} // namespace

void SerialLink::setCommandObserver(std::function<void(const LinkCommand &, int)> observer) {
  std::lock_guard list(listMutex_);
  observer_ = std::move(observer);
}

int SerialLink::queue(const LinkCommand &c) {
  return enqueue(c);
}

int SerialLink::enqueue(LinkCommand c) {
  std::lock_guard list(listMutex_);
  // close clears queueOpen_ under this same lock, so a command is either queued before close drops
  // the queue or refused with 4.
  if (!queueOpen_) {
    return kLinkNotOpen;
  }
  queue_.push_back(std::move(c));
  return kLinkOk;
}

size_t SerialLink::pendingCommands() const {
  std::lock_guard list(listMutex_);
  return queue_.size();
}

int SerialLink::queueEndOfBatch(uint32_t id, LinkTargetRef target) {
  return enqueue(command(kLinkEndOfBatch, id, std::move(target)));
}

int SerialLink::queueDriveParameter(uint16_t parameter, uint16_t value, uint32_t id, LinkTargetRef target,
                                    bool repeat) {
  LinkCommand c = command(kLinkDriveParameter, id, std::move(target), repeat);
  // Low byte in P1 and high byte in P2; execute joins them again as P2 << 8 | P1, so 0x1234 is
  // stored as P1 0x34 and P2 0x12.
  c.P1 = uint8_t(parameter & 0xFF);
  c.P2 = uint8_t(parameter >> 8);
  c.W = value;
  return enqueue(std::move(c));
}

int SerialLink::queueDriveOffsets(int16_t azimuth, int16_t elevation, uint32_t id, LinkTargetRef target) {
  LinkCommand c = command(kLinkDriveOffsets, id, std::move(target));
  // The signed azimuth is kept as its 16-bit pattern: -2 is 0xFFFE, so P1 0xFE and P2 0xFF, and
  // execute casts it back to -2.
  c.P1 = uint8_t(uint16_t(azimuth) & 0xFF);
  c.P2 = uint8_t(uint16_t(azimuth) >> 8);
  c.W = uint16_t(elevation);
  return enqueue(std::move(c));
}

int SerialLink::queueReceiverCheckup(uint32_t id, LinkTargetRef target) {
  return enqueue(command(kLinkReceiverCheckup, id, std::move(target)));
}

int SerialLink::queueReceiverStart(uint32_t id, LinkTargetRef target, bool repeat) {
  return enqueue(command(kLinkReceiverStart, id, std::move(target), repeat));
}

int SerialLink::queueZone(uint8_t p1, uint32_t id, LinkTargetRef target) {
  LinkCommand c = command(kLinkZone, id, std::move(target));
  c.P1 = p1;
  return enqueue(std::move(c));
}

int SerialLink::queueTuneReceiver(uint16_t code, uint8_t p1, uint32_t id, LinkTargetRef target) {
  LinkCommand c = command(kLinkTuneReceiver, id, std::move(target));
  c.P1 = p1;
  // W holds the whole 16-bit code, and P1 the extra byte.
  c.W = code;
  return enqueue(std::move(c));
}

int SerialLink::queueTransmitterFrequency(uint32_t kilohertz, uint32_t id, LinkTargetRef target) {
  LinkCommand c = command(kLinkTransmitterFrequency, id, std::move(target));
  // 100000 kHz (0x0186A0) is stored as P1 0xA0, P2 0x86 and W 0x0001.
  c.P1 = uint8_t(kilohertz);
  c.P2 = uint8_t(kilohertz >> 8);
  c.W = uint16_t(kilohertz >> 16);
  return enqueue(std::move(c));
}

int SerialLink::queueRangeFinderTest(uint8_t p1, uint8_t p2, uint32_t id, LinkTargetRef target) {
  LinkCommand c = command(kLinkRangeFinderTest, id, std::move(target));
  c.P1 = p1;
  c.P2 = p2;
  return enqueue(std::move(c));
}

int SerialLink::queueRangeFinderWork(uint8_t p1, uint8_t p2, uint32_t id, LinkTargetRef target, bool repeat) {
  LinkCommand c = command(kLinkRangeFinderWork, id, std::move(target), repeat);
  c.P1 = p1;
  c.P2 = p2;
  return enqueue(std::move(c));
}

int SerialLink::queueTrackingTest(uint32_t id, LinkTargetRef target) {
  return enqueue(command(kLinkTrackingTest, id, std::move(target)));
}

int SerialLink::queueTrackingWork(uint8_t p1, uint32_t id, LinkTargetRef target, bool repeat) {
  LinkCommand c = command(kLinkTrackingWork, id, std::move(target), repeat);
  c.P1 = p1;
  return enqueue(std::move(c));
}

int SerialLink::queueTelemetryCheckup(uint32_t id, LinkTargetRef target) {
  return enqueue(command(kLinkTelemetryCheckup, id, std::move(target)));
}

int SerialLink::queueTelemetryStart(uint32_t id, LinkTargetRef target, bool repeat) {
  return enqueue(command(kLinkTelemetryStart, id, std::move(target), repeat));
}

int SerialLink::queueAngles(uint32_t id, LinkTargetRef target) {
  return enqueue(command(kLinkAngles, id, std::move(target)));
}

int SerialLink::queueAfcCheckup(uint32_t id, LinkTargetRef target) {
  return enqueue(command(kLinkAfcCheckup, id, std::move(target)));
}

int SerialLink::queueAfcStart(uint32_t id, LinkTargetRef target, bool repeat) {
  return enqueue(command(kLinkAfcStart, id, std::move(target), repeat));
}

// Returns the first success, or else the last attempt's result; with zero attempts nothing is sent
// and the result is 10.
int SerialLink::repeated(uint8_t attempts, const std::function<int()> &send) {
  int result = kLinkProtocolError;
  for (int i = 0; i < attempts; ++i) {
    result = send();
    if (result == kLinkOk) {
      break;
    }
  }
  return result;
}

int SerialLink::execute(const LinkCommand &c) {
  switch (c.kind) {
  case kLinkEndOfBatch:
    return kLinkOk;
  case kLinkDriveParameter:
    return repeated(c.attempts, [&] { return setDriveParameter(uint16_t(c.P2 << 8 | c.P1), c.W); });
  case kLinkDriveOffsets:
    // Both offsets come back as signed 16-bit values, and sendDriveOffsets then scales them by the
    // drive multiplier.
    return sendDriveOffsets(int16_t(uint16_t(c.P2 << 8 | c.P1)), int16_t(c.W));
  case kLinkReceiverCheckup:
    return receiverCheckup();
  case kLinkReceiverStart:
    return repeated(c.attempts, [&] { return receiverStart(); });
  case kLinkZone:
    return setZone(c.P1);
  case kLinkTuneReceiver:
    return tuneReceiver(c.W, c.P1);
  case kLinkTransmitterFrequency:
    return setTransmitterFrequency(uint32_t(c.P1) | uint32_t(c.P2) << 8 | uint32_t(c.W) << 16);
  case kLinkRangeFinderTest:
    return rangeFinderTest(c.P1, c.P2);
  case kLinkRangeFinderWork:
    return repeated(c.attempts, [&] { return rangeFinderWork(c.P1, c.P2); });
  case kLinkTrackingTest:
    return trackingTest();
  case kLinkTrackingWork:
    return repeated(c.attempts, [&] { return trackingWork(c.P1); });
  case kLinkTelemetryCheckup:
    return telemetryCheckup();
  case kLinkTelemetryStart:
    return repeated(c.attempts, [&] { return telemetryStart(); });
  case kLinkAngles: {
    // The same request as pollAngles, but the codes stay in lastReply() and are not copied out.
    const uint8_t req[] = {0x45};
    return transact(kModuleAngles, req, {8, false});
  }
  case kLinkAfcCheckup:
    return afcCheckup();
  case kLinkAfcStart:
    return repeated(c.attempts, [&] { return afcStart(); });
  // An unknown kind, such as 1, fails with 10 without touching the line.
  default:
    return kLinkProtocolError;
  }
}

void SerialLink::processQueue() {
  // Each command is taken under listMutex_ and run with the lock released, so commands queued
  // while this runs are run in the same call.
  while (true) {
    LinkCommand c;
    std::function<void(const LinkCommand &, int)> observer;
    {
      std::lock_guard list(listMutex_);
      if (queue_.empty()) {
        return;
      }
      c = std::move(queue_.front());
      queue_.pop_front();
      // The observer is copied along with the command, so setCommandObserver can replace it while
      // a command runs.
      observer = observer_;
    }
    // The owner holds its target for as long as it wants completions; once
    // it is gone the command is not worth sending.
    const std::shared_ptr<LinkCompletionTarget> target = c.target.lock();
    // A command whose target is gone is dropped: it is not executed, observed or posted.
    if (!target) {
      continue;
    }
    const int result = execute(c);
    if (observer) {
      observer(c, result);
    }
    // Posted after the observer returns: identifier 7 with result 0 arrives as first 0x70001,
    // second 0.
    target->post(LinkMessage::completion(c.identifier, result));
  }
}

} // namespace telemetry
