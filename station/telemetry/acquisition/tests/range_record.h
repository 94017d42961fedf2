#pragma once
#include "telemetry/measurement_state.h"

// A range record with the named fields filled in.
inline telemetry::RangeRecordBytes rangeRecord(uint8_t status, uint8_t coarse, uint16_t fine) {
  telemetry::RangeRecordBytes r{};
  r[0] = status;
  r[1] = coarse;
  r[4] = uint8_t(fine & 0xFF);
  r[5] = uint8_t(fine >> 8);
  return r;
}
