#pragma once
// BUFR files for the tests, made when they run by ecCodes' own tools from the
// sample its Debian package ships, with the rules in fixtures/*.filter.
#include "testing/tempdir.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

inline std::string commandOutput(const std::string &command) {
  std::string out;
  FILE *p = ::popen(command.c_str(), "r");
  if (!p) {
    return out;
  }
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), p)) {
    out.append(buffer.data(), n);
  }
  ::pclose(p);
  return out;
}

// The BUFR edition 4 sample of the installed ecCodes.
inline std::filesystem::path bufrSample() {
  return std::filesystem::path(commandOutput("codes_info -s")) / "BUFR4.tmpl";
}

// The message that bufr_filter makes from the sample with the named rules file.
inline std::string makeBufr(const std::string &rules) {
  const TempDir dir;
  const std::filesystem::path out = dir / "out.bufr";
  const std::string command = "bufr_filter -o '" + out.string() +
                              "' '" AERO_SOURCE_DIR "/archive-viewer/core/tests/fixtures/" + rules + "' '" +
                              bufrSample().string() + "'";
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("bufr_filter failed: " + command);
  }
  return readBytes(out);
}

// Three TEMP messages (five soundings) with a bulletin heading before each,
// as a file from a neighbouring service may hold them.
inline std::string multiSoundingFile() {
  return "\r\r\nIUSD40 EDZW 031100\r\r\n" + makeBufr("temp_309057.filter") +
         "\r\r\nIUSD41 LKPR 031115\r\r\n" + makeBufr("temp_309052_pair.filter") +
         "\r\r\nIUSD42 UKMS 031200\r\r\n" + makeBufr("temp_compressed.filter");
}
