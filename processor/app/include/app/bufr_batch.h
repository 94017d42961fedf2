#pragma once
// The batch kind "BUFR": the sounding's high-resolution BUFR report (template
// 3 09 057), as bytes on standard output or archived next to the flight as
// BASE.bufr; "BUFR052" the same in the older template 3 09 052 for centres
// that still ask for it, archived as BASE.052.bufr.
#include "telegrams/batch.h"

#include <iosfwd>

namespace zuf {

inline constexpr const char *kBufrKind = "BUFR";
inline constexpr const char *kBufr052Kind = "BUFR052";

// Reads the flight, encodes the report and writes it to out (or, with
// request.archive, to BASE.bufr through a temporary file); messages go to
// err. Returns the batch mode's exit codes.
int runBufrBatch(const BatchRequest &request, std::ostream &out, std::ostream &err);

} // namespace zuf
