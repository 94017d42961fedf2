#pragma once
// The batch kinds "INDICES" (the stability index table) and "CSV" (every
// level of the profiles as comma-separated "C"-locale text).
#include "telegrams/batch.h"
#include "thermo/indices.h"
#include "thermo/level_csv.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace zuf {

class KN4TelegrammCreator;

inline constexpr const char *kIndicesKind = "INDICES";
inline constexpr const char *kCsvKind = "CSV";

// Every level of the flight behind the creator: the probe profile's points
// with the standard, significant, tropopause and maximum-wind levels of its
// KN-4 telegram, ascending.
std::vector<thermo::CsvLevel> csvLevels(KN4TelegrammCreator &flight);
// The profile the indices are computed on: the CSV's levels, the wind
// profile's nodes, the telegram's tropopauses and maximum winds.
thermo::Sounding flightSounding(KN4TelegrammCreator &flight, const std::vector<thermo::CsvLevel> &levels);

// Reads the flight and writes the table or the CSV to out (with
// request.archive also to BASE.indices.txt or BASE.csv through a temporary
// file); messages go to err. Returns the batch mode's exit codes.
int runThermoBatch(const BatchRequest &request, std::ostream &out, std::ostream &err);

} // namespace zuf
