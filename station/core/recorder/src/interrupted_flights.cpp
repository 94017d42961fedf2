/*
 * Scans a directory for protocols holding neither the end entry nor the interruption entry, and
 * appends the interruption entry to one, after which the scan no longer finds it.
 */
#include "station/interrupted_flights.h"

#include "platform/codepage.h"
#include "platform/readfile.h"
#include "platform/textfile.h"
#include "station/flight_file_names.h"
#include "station/strformat.h"

#include <algorithm>

namespace station {

namespace {

// A protocol is a few kilobytes; a larger file is not one of ours.
constexpr std::size_t kMaxProtocolBytes = 1 << 20;

} // namespace

std::vector<std::string> findInterruptedFlights(const std::filesystem::path &dir) {
  std::vector<std::string> found;
  std::error_code ec;
  // Errors of the directory or of a step end the scan with what was found so far instead of
  // throwing.
  std::filesystem::directory_iterator it(dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::filesystem::path &p = it->path();
    if (p.extension() != FlightFileNames::kProtocol || !it->is_regular_file(ec)) {
      continue;
    }
    const platform::FileRead read = platform::readWholeFile(p, kMaxProtocolBytes);
    if (!read) {
      continue;
    }
    // The protocol is read as code page 1251 and converted, so that the UTF-8 entry texts can be
    // searched in it.
    const std::string text = platform::cp1251ToUtf8(read.bytes);
    if (text.find(kFlightEndEntry) == std::string::npos &&
        text.find(kFlightInterruptedEntry) == std::string::npos) {
      std::filesystem::path base = p;
      base.replace_extension();
      found.push_back(base.string());
    }
  }
  // The bases share the directory and begin with the date and time, so name order is age order; a
  // "-N" base sorts after its plain one.
  std::sort(found.begin(), found.end());
  return found;
}

bool markFlightInterrupted(const std::string &base, std::time_t now) {
  platform::TextFileWriter prot;
  if (!prot.open(base + FlightFileNames::kProtocol, platform::OpenMode::AppendExisting)) {
    return false;
  }
  std::tm local{};
  localtime_r(&now, &local);
  const std::string entry =
      std::string("\n") + kFlightInterruptedEntry + " запись не закончена, обнаружено %d/%m/%Y %H:%M\n";
  prot.write(strftimeString(entry.c_str(), local));
  return true;
}

} // namespace station
