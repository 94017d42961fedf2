// Any 128 bytes from the radar server, read under any sonde Type: a clear
// message or none, never a read past the frame, never a value that is not a
// number reaching channel 1. The first input byte picks the Type (-1..3).
#include "station/server_channel.h"
#include "station/server_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const int type = static_cast<int>(data[0] % 5) - 1;
  std::array<uint8_t, station::kServerFrameSize> frame{};
  std::memcpy(frame.data(), data + 1, std::min(size - 1, frame.size()));
  const std::string_view text = station::serverFrameText(frame);
  if (text.size() > frame.size() || (text.size() < frame.size() && frame[text.size()] != 0)) {
    std::abort();
  }
  const station::ServerMessage m = station::interpretServerMessage(text, type);
  using Kind = station::ServerMessage::Kind;
  switch (m.kind) {
  case Kind::Ignored:
    break;
  case Kind::Frequency:
    if ((type != 0 && type != 1) || m.channel != text[0] || !std::isfinite(m.reference) ||
        !std::isfinite(m.frequency)) {
      std::abort();
    }
    break;
  case Kind::Temperature:
  case Kind::Humidity:
  case Kind::Coefficient:
    if (type != 2 || !std::isfinite(m.value) || m.code.size() > 31) {
      std::abort();
    }
    break;
  }
  telemetry::MeasurementState state;
  station::ServerDataAges ages;
  ages.temperatureMs = 1000;
  ages.humidityMs = 1000;
  const bool changed = station::applyServerMessage(m, state.Channels[1], state.Converter, ages, nullptr);
  const auto ch = state.Channels[1].get();
  if (changed == (m.kind == Kind::Ignored) || !std::isfinite(ch.Temperature) || !std::isfinite(ch.Humidity)) {
    std::abort();
  }
  if (m.kind == Kind::Frequency && ch.RefPeriod != telemetry::periodFromFrequency(m.reference)) {
    std::abort();
  }
  return 0;
}
