#pragma once
// The settings pages' fields: how a value is shown and how a typed text is
// checked, with the window framework's standard refusals.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace station {

enum class FieldKind {
  Number,   // float, "Enter a number."
  Integer,  // signed 32-bit, "Enter an integer."
  Unsigned, // unsigned 32-bit, "Enter a positive integer."
  Text,
};

struct FieldRule {
  FieldKind kind = FieldKind::Text;
  bool ranged = false;
  double min = 0;
  double max = 0;
};

inline FieldRule numberField() {
  return {FieldKind::Number};
}
inline FieldRule numberField(double min, double max) {
  return {FieldKind::Number, true, min, max};
}
inline FieldRule integerField() {
  return {FieldKind::Integer};
}
inline FieldRule integerField(int64_t min, int64_t max) {
  return {FieldKind::Integer, true, double(min), double(max)};
}
inline FieldRule unsignedField(uint32_t min, uint32_t max) {
  return {FieldKind::Unsigned, true, double(min), double(max)};
}
inline FieldRule textField() {
  return {FieldKind::Text};
}

// A number as the fields show it: six significant digits, a decimal point
// whatever the locale.
std::string numberFieldText(double value);

struct FieldValue {
  double number = 0;   // Number
  int64_t integer = 0; // Integer and Unsigned
  std::string text;    // Text
};

// Checks a typed text against its rule. The refusal text when it does not
// pass, nothing when it does (then out holds the value). Blanks around a
// number are allowed, anything else is not.
std::optional<std::string> checkField(const FieldRule &rule, std::string_view text, FieldValue &out);

} // namespace station
