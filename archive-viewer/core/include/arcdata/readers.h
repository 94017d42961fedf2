#pragma once
// Readers for every file the viewer opens. Each takes the file's lines in
// their stored form (CP1251 bytes, line ends removed), returns what it could
// read, and on a bad line stops with the operator's "!!!" text in `error`.
// A line cut short at the very end of a file (a recorder killed mid-line)
// ends the read quietly, as the end of the file does.
#include "arcdata/records.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace arcdata {

// This system's TAE-3 table: 9 header lines, then fixed-width rows.
Tae3Table readTae3(const std::vector<std::string> &lines);
// The older stations' table: rows after the first line that contains "TD".
Tae3Table readOldTae3(const std::vector<std::string> &lines);

// ".tu": time, temperature, humidity.
ReadResult<TuRecord> readTu(const std::vector<std::string> &lines);
// ".CRD": time, slant range, azimuth, elevation (radians in the file, degrees here).
ReadResult<CrdRecord> readCrd(const std::vector<std::string> &lines);
// ".TD": "hh:mm:ss" and four periods; lines with four zero periods are left out.
ReadResult<TdRecord> readTd(const std::vector<std::string> &lines);
// ".SPoints": four blocks of a count and that many (height, value) pairs.
SignificantPoints readSPoints(const std::vector<std::string> &lines);

} // namespace arcdata
