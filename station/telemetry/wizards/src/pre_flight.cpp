#include "telemetry/pre_flight.h"

#include "station/station_config.h"
#include "station/strformat.h"
#include "telemetry/sonde_catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace telemetry {

using station::StationConfig;

// The temperature is B / ln(1000 (R01 p / Tref - R02) / A) - C - 273.16:
// R01, A and B must be positive, R02 a resistance; C is only an offset.
const std::array<NumberField, 5> kTemperatureSensorFields = {{
    {1019, &StationConfig::RecentParmR01, {0, 1e30, true, ""}},
    {1018, &StationConfig::RecentParmR02, {0, 1e30, false, ""}},
    {1016, &StationConfig::RecentParmA, {0, 1e30, true, ""}},
    {1015, &StationConfig::RecentParmB, {0, 1e30, true, ""}},
    {1014, &StationConfig::RecentParmC},
}};

const std::array<NumberField, 4> kHumiditySensorFields = {{
    {1019, &StationConfig::RecentParmK},
    {1018, &StationConfig::RecentParmN},
    {1017, &StationConfig::RecentParmM},
    {1020, &StationConfig::RecentParmM1},
}};

const std::array<NumberField, 5> kGroundFields = {{
    {1023, &StationConfig::RecentGroundTemp, {-90, 60, false, " °C"}},
    {1022, &StationConfig::RecentGroundHumy, {0, 100, false, " %"}},
    {1024, &StationConfig::RecentGroundPres, {300, 1100, false, " гПа"}},
    {1029, &StationConfig::RecentGroundWD, {0, 360, false, "°"}},
    {1028, &StationConfig::RecentGroundWS, {0, 100, false, " м/с"}},
}};

std::string fieldText(float value) {
  return station::strprintf("%.6g", static_cast<double>(value));
}

bool parseField(std::string_view text, float &value) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return false;
  }
  // The operator's keyboard writes a decimal comma; one is taken as the point.
  std::string number(text);
  if (const auto comma = number.find(',');
      comma != std::string::npos && number.find('.') == std::string::npos) {
    number[comma] = '.';
  }
  float v = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(v)) {
    return false;
  }
  value = v;
  return true;
}

std::optional<std::string> refuseField(const NumberField &field, std::string_view label,
                                       std::string_view text, float &value) {
  const std::string name = std::string(label) + ": ";
  float v = 0;
  if (!parseField(text, v)) {
    return name + "введите число.";
  }
  const FieldLimits &l = field.limits;
  const bool unboundedAbove = l.max >= 1e30;
  if (v < l.min || (l.aboveMin && v <= l.min) || v > l.max) {
    if (unboundedAbove) {
      return name +
             station::strprintf(l.aboveMin ? "введите число больше %g%s." : "введите число не меньше %g%s.",
                                l.min, l.unit);
    }
    return name + station::strprintf("введите число от %g до %g%s.", l.min, l.max, l.unit);
  }
  value = v;
  return std::nullopt;
}

Calibration calibrationOf(const StationConfig &c) {
  Calibration cal;
  cal.A = c.RecentParmA;
  cal.B = c.RecentParmB;
  cal.C = c.RecentParmC;
  cal.R01 = c.RecentParmR01;
  cal.R02 = c.RecentParmR02;
  cal.K = c.RecentParmK;
  cal.N = c.RecentParmN;
  cal.M = c.RecentParmM;
  cal.M1 = c.RecentParmM1;
  return cal;
}

int sondeKind(const StationConfig &config, const station::CRuzSondes &sondes) {
  return sondes.entryOrFresh(config.RecentSondeType).Type;
}

void applyCalibration(MeasurementState &state, const StationConfig &config,
                      const station::CRuzSondes &sondes) {
  state.Converter.setCalibration(calibrationOf(config), sondeKind(config, sondes));
}

AimOffsets aimAtPoint1(const StationConfig &c, int azimuthCode, int elevationCode) {
  // The shift is taken off in single precision, the division in double.
  const float az = c.Point1Azimuth - c.AzimuthShift;
  const float el = c.Point1Elevation - c.ElevationShift;
  const auto code = [](float degrees, int present) {
    double target = std::trunc(static_cast<double>(degrees) / 0.018);
    // Out-of-range settings must not make the conversion undefined.
    target = std::isfinite(target) ? std::clamp(target, -1e15, 1e15) : 0.0;
    const int64_t offset = static_cast<int64_t>(target) - present;
    return static_cast<int16_t>(static_cast<uint16_t>(offset & 0xFFFF));
  };
  return {code(az, azimuthCode), code(el, elevationCode)};
}

SondeCheck checkSonde(const StationConfig &c, const MeasurementState &state) {
  const TelemetryChannel ch = state.Channels[c.TelemetrySource == 1 ? 1 : 0].get();
  SondeCheck k;
  k.groundTemperature = c.RecentGroundTemp;
  k.groundHumidity = c.RecentGroundHumy;
  k.sondeTemperature = ch.Temperature;
  k.sondeHumidity = ch.Humidity;
  k.deviation.Temperature = k.groundTemperature - k.sondeTemperature;
  k.deviation.Humidity = k.groundHumidity - k.sondeHumidity;
  k.serviceable = std::fabs(k.deviation.Temperature) < 1.8 && std::fabs(k.deviation.Humidity) < 15.0;
  return k;
}

void writePreFlightValues(StationConfig &c) {
  c.writeDword("RecentStationMode", c.RecentStationMode);
  c.writeDword("RecentSondeType", static_cast<uint32_t>(c.RecentSondeType));
  c.writeString("RecentSondeNumber", c.RecentSondeNumber);
  c.writeFloat("RecentParmA", c.RecentParmA);
  c.writeFloat("RecentParmB", c.RecentParmB);
  c.writeFloat("RecentParmC", c.RecentParmC);
  c.writeFloat("RecentParmR01", c.RecentParmR01);
  c.writeFloat("RecentParmR02", c.RecentParmR02);
  c.writeFloat("RecentParmK", c.RecentParmK);
  c.writeFloat("RecentParmN", c.RecentParmN);
  c.writeFloat("RecentParmM", c.RecentParmM);
  c.writeFloat("RecentParmM1", c.RecentParmM1);
  c.writeFloat("RecentGroundTemp", c.RecentGroundTemp);
  c.writeFloat("RecentGroundHumy", c.RecentGroundHumy);
  c.writeFloat("RecentGroundPres", c.RecentGroundPres);
  c.writeFloat("RecentGroundWD", c.RecentGroundWD);
  c.writeFloat("RecentGroundWS", c.RecentGroundWS);
  c.writeString("RecentGroundNebu", c.RecentGroundNebu);
}

} // namespace telemetry
