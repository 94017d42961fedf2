#include "station/server_frame.h"

#include "platform/c_locale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace station {

namespace {

// White space as the C library's "C" locale knows it.
bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%Lf": white space, then a number.
std::optional<double> scanNumber(std::string_view text, std::size_t &pos) {
  while (pos < text.size() && isCSpace(text[pos])) {
    ++pos;
  }
  std::size_t used = 0;
  const auto v = platform::leadingNumberC(text.substr(pos), &used);
  if (v) {
    pos += used;
  }
  return v;
}

// The value of a word, read like the C library's decimal conversion (trailing
// characters after the number are ignored), but a word with no number at all
// is unreadable rather than zero.
std::optional<double> wordValue(std::string_view word) {
  return platform::leadingNumberC(word);
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isCSpace(text[i])) {
      ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && !isCSpace(text[i])) {
      ++i;
    }
    if (i > start) {
      out.push_back(text.substr(start, i - start));
    }
  }
  return out;
}

constexpr std::size_t kMaxWord = 31;
constexpr std::string_view kCoefficientCodes[] = {"R1", "R2", "SA", "SB", "SC", "AK", "AN", "AM"};

ServerMessage frequencyMessage(std::string_view text) {
  ServerMessage m;
  if (text.empty()) {
    return m;
  }
  std::size_t pos = 1; // "%c": the first byte, whatever it is
  const auto reference = scanNumber(text, pos);
  if (!reference) {
    return m;
  }
  const auto frequency = scanNumber(text, pos);
  if (!frequency) {
    return m;
  }
  m.kind = ServerMessage::Kind::Frequency;
  m.channel = text[0];
  m.reference = *reference;
  m.frequency = *frequency;
  return m;
}

ServerMessage valueMessage(std::string_view text) {
  ServerMessage m;
  const auto w = words(text);
  // The first word is skipped; name, value 1 and value 2 follow, each held in
  // a 31-character field.
  const std::size_t present = std::min<std::size_t>(w.size(), 4);
  for (std::size_t i = 1; i < present; ++i) {
    if (w[i].size() > kMaxWord) {
      return m;
    }
  }
  if (present < 3) {
    return m;
  }
  const std::string_view name = w[1];
  if (name == "T1" || name == "H1") {
    const auto v = wordValue(w[2]);
    if (!v) {
      return m;
    }
    m.kind = name == "T1" ? ServerMessage::Kind::Temperature : ServerMessage::Kind::Humidity;
    m.value = *v;
  } else if (name == "CV") {
    if (present < 4 || std::find(std::begin(kCoefficientCodes), std::end(kCoefficientCodes), w[2]) ==
                           std::end(kCoefficientCodes)) {
      return m;
    }
    const auto v = wordValue(w[3]);
    // Stored in single precision: a value beyond it is as unreadable as none.
    if (!v || !std::isfinite(static_cast<float>(*v))) {
      return m;
    }
    m.kind = ServerMessage::Kind::Coefficient;
    m.code = std::string(w[2]);
    m.value = *v;
  }
  return m;
}

} // namespace

std::string_view serverFrameText(std::span<const uint8_t, kServerFrameSize> frame) {
  const auto *bytes = reinterpret_cast<const char *>(frame.data());
  const auto end = std::find(frame.begin(), frame.end(), uint8_t{0});
  return {bytes, static_cast<std::size_t>(end - frame.begin())};
}

ServerMessage interpretServerMessage(std::string_view text, int sondeType) {
  switch (sondeType) {
  case 0:
  case 1:
    return frequencyMessage(text);
  case 2:
    return valueMessage(text);
  default:
    return {};
  }
}

std::string serverMessageLogText(std::string_view text) {
  std::string out(text);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return out;
}

} // namespace station
