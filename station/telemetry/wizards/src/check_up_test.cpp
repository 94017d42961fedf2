#include "telemetry/check_up_test.h"

#include "telemetry/serial_link.h"

namespace telemetry {

CheckUpTest::CheckUpTest(uint32_t receiverType) : receiverType_(receiverType) {
  reset();
}

int CheckUpTest::progressMaximum() const {
  return receiverType_ == 0 ? 18 : 15;
}

void CheckUpTest::reset() {
  lines_ = {"1.", "2.", "3.", "4.", "5.", ""};
  progress_ = 0;
  finished_ = false;
}

std::string CheckUpTest::lineText(int id, uint32_t receiverType, bool success) {
  const char *state = success ? "OK" : "Сбой";
  switch (id) {
  case 1010:
    return std::string(receiverType == 0 ? "1. МПП\t\t - " : "1. МУПП\t - ") + state;
  case 1011:
    return std::string("2. МИД\t\t - ") + state;
  case 1012:
    return std::string("3. МСП\t\t - ") + state;
  case 1013:
    return std::string("4. МТЛМ\t - ") + state;
  case 1014:
    return std::string("5. МИУ\t\t - ") + state;
  case 1015:
    return std::string("6. МАПЧ\t - ") + state;
  default:
    return {};
  }
}

void CheckUpTest::queue(SerialLink &link, const LinkTargetRef &target) {
  for (int round = 0; round < kRounds; ++round) {
    for (int id = kFirstLine; id < kFirstLine + kLines; ++id) {
      int rc = kLinkOk;
      switch (id) {
      case 1010:
        rc = receiverType_ == 0 ? link.queueZone(2, id, target) : link.queueReceiverCheckup(id, target);
        break;
      case 1011:
        rc = link.queueRangeFinderTest(0, 0, id, target);
        break;
      case 1012:
        rc = link.queueTrackingTest(id, target);
        break;
      case 1013:
        rc = link.queueTelemetryCheckup(id, target);
        break;
      case 1014:
        rc = link.queueAngles(id, target);
        break;
      case 1015:
        if (!hasAfcLine()) {
          continue;
        }
        rc = link.queueAfcCheckup(id, target);
        break;
      }
      if (rc != kLinkOk) {
        lines_[static_cast<std::size_t>(id - kFirstLine)] = lineText(id, receiverType_, false);
      }
    }
  }
  link.queueEndOfBatch(kEndMarker, target);
}

bool CheckUpTest::complete(const LinkMessage &m) {
  if (!m.isLinkCompletion()) {
    return false;
  }
  const uint32_t id = m.identifier();
  if (id == kEndMarker) {
    finished_ = true;
  } else if (id >= uint32_t(kFirstLine) && id < uint32_t(kFirstLine + kLines)) {
    lines_[id - kFirstLine] = lineText(int(id), receiverType_, m.result() == kLinkOk);
  } else {
    return false;
  }
  ++progress_;
  return true;
}

} // namespace telemetry
