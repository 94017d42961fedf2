#pragma once
// The flight preparation wizard's rules: the values its steps show and store,
// their checks, the aiming command, the sonde verdict and the order in which
// the values reach the registry.
#include "telemetry/measurement_state.h"
#include "telemetry/telemetry_channel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace station {
class StationConfig;
class CRuzSondes;
} // namespace station

namespace telemetry {

// What a number field may hold: the physical range of the quantity, or for
// a calibration constant what keeps the conversion meaningful.
struct FieldLimits {
  double min = -1e30;
  double max = 1e30;
  bool aboveMin = false; // min itself is refused (a resistance, a constant that divides)
  const char *unit = "";
};

// A number field of a step and the configuration value behind it.
struct NumberField {
  int id;
  float station::StationConfig::*value;
  FieldLimits limits = {};
};

// Step 3: R01, R02, A, B, C from the temperature sensor's label.
extern const std::array<NumberField, 5> kTemperatureSensorFields;
// Step 4: K, N, M, M1 from the humidity sensor's label.
extern const std::array<NumberField, 4> kHumiditySensorFields;
// Step 5: the ground observation's numbers (the cloud code is text).
extern const std::array<NumberField, 5> kGroundFields;
inline constexpr int kCloudCodeField = 1027;
inline constexpr int kCloudCodeMaxChars = 5;

// The refusals of a typed value, in the operator's language.
inline constexpr const char *kEnterNumber = "Введите число.";
inline constexpr const char *kEnterNoMoreThan = "Введите не более %1 символов.";

// A stored value as the fields show it: six significant digits.
std::string fieldText(float value);
// A field's text as a number: blanks around it are allowed, nothing else; a
// decimal comma counts as a point; a value that is not finite is refused
// like text.
bool parseField(std::string_view text, float &value);
// Checks a field's text against its limits: nothing when it passes (then
// `value` holds it), else what is wrong, naming the field by its label.
std::optional<std::string> refuseField(const NumberField &field, std::string_view label,
                                       std::string_view text, float &value);

// The calibration the configuration holds.
Calibration calibrationOf(const station::StationConfig &config);
// Hands the configured calibration and the chosen sonde's kind to the
// telemetry conversion, which uses them at once.
void applyCalibration(MeasurementState &state, const station::StationConfig &config,
                      const station::CRuzSondes &sondes);
// The kind (0, 1 or 2) of the sonde chosen in the configuration.
int sondeKind(const station::StationConfig &config, const station::CRuzSondes &sondes);

// "Навести": drive offsets from the present angle codes to point 1, each
// kept to 16 bits.
struct AimOffsets {
  int16_t azimuth = 0;
  int16_t elevation = 0;
};
AimOffsets aimAtPoint1(const station::StationConfig &config, int azimuthCode, int elevationCode);

// The check of the last step, taken from the ground values and the sonde's
// present readings on the channel TelemetrySource selects.
struct SondeCheck {
  double groundTemperature = 0;
  double groundHumidity = 0;
  double sondeTemperature = 0;
  double sondeHumidity = 0;
  GroundDeviation deviation;
  bool serviceable = false;
};
SondeCheck checkSonde(const station::StationConfig &config, const MeasurementState &state);
inline constexpr const char *kSondeServiceable = "Зонд исправен";
inline constexpr const char *kSondeFaulty = "Зонд НЕИСПРАВЕН. Зондирование невозможно";

// The wizard's eighteen values, written to the registry in their fixed order.
void writePreFlightValues(station::StationConfig &config);

} // namespace telemetry
