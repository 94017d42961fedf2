#include "telemetry/sonde_catalogue.h"

#include "platform/textfile.h"
#include "platform/utf8.h"
#include "station/work_log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace station {
namespace {

// Field widths count characters of the station's code page, i.e. code points.
std::string truncateChars(const std::string &utf8, std::size_t maxChars) {
  return utf8.substr(0, platform::utf8Offset(utf8, maxChars));
}

bool startsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// A quoted text value: the character after "=" must be a quote; the value runs
// to the next quote or to the end of the line.
bool quotedValue(std::string_view line, std::string_view key, std::string &out) {
  if (!startsWith(line, key) || line.size() <= key.size() || line[key.size()] != '"') {
    return false;
  }
  std::string_view rest = line.substr(key.size() + 1);
  const std::size_t close = rest.find('"');
  out = std::string(close == std::string_view::npos ? rest : rest.substr(0, close));
  return true;
}

int32_t leadingInteger(std::string_view text, int32_t fallback) {
  const std::string s(text);
  errno = 0;
  char *end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str()) {
    return fallback;
  }
  if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN) {
    return v < 0 ? INT32_MIN : INT32_MAX;
  }
  return static_cast<int32_t>(v);
}

} // namespace

CRuzSondes::CRuzSondes(const std::filesystem::path &fileName, WorkLog &log) {
  const auto lines = platform::readTextLines(fileName);
  if (!lines) {
    log.writef("*Failed to parse file: \"%s\"", fileName.c_str());
    return;
  }
  log.writef("Configuration file scanning: \"%s\"", fileName.c_str());
  *this = CRuzSondes(*lines, log);
}

CRuzSondes::CRuzSondes(const std::vector<std::string> &lines, WorkLog &log) {
  for (const std::string &line : lines) {
    if (line.empty() || line[0] == ';') {
      continue;
    }
    if (startsWith(line, "[Sonde")) {
      entries_.emplace_back();
      continue;
    }
    if (entries_.empty()) {
      continue;
    }
    SondeTypeEntry &e = entries_.back();
    std::string value;
    if (startsWith(line, "Name=") && quotedValue(line, "Name=", value)) {
      e.Name = truncateChars(value, 31);
    } else if (startsWith(line, "Type=")) {
      e.Type = leadingInteger(std::string_view(line).substr(5), e.Type);
    } else if (quotedValue(line, "FMCode=", value)) {
      e.FMCode = truncateChars(value, 3);
    } else if (quotedValue(line, "TlmProcessorName=", value)) {
      e.TlmProcessorName = truncateChars(value, 255);
    } else {
      log.writef("*Invalid string: \"%s\"", line.c_str());
    }
  }
}

bool CRuzSondes::entry(int index, SondeTypeEntry &out) const {
  if (index < 0 || index >= count()) {
    return false;
  }
  out = entries_[static_cast<std::size_t>(index)];
  return true;
}

SondeTypeEntry CRuzSondes::entryOrFresh(int index) const {
  SondeTypeEntry e;
  entry(index, e);
  return e;
}

bool CRuzSondes::setServerCommand(int index, std::string command) {
  if (index < 0 || index >= count()) {
    return false;
  }
  entries_[static_cast<std::size_t>(index)].TlmProcessorName = std::move(command);
  return true;
}

} // namespace station
