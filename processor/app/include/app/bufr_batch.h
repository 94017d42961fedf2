#pragma once
// The batch kind "BUFR": the sounding's high-resolution BUFR report, as bytes
// on standard output or archived next to the flight as BASE.bufr.
#include "telegrams/batch.h"

#include <iosfwd>

namespace zuf {

inline constexpr const char *kBufrKind = "BUFR";

// Reads the flight, encodes the report and writes it to out (or, with
// request.archive, to BASE.bufr through a temporary file); messages go to
// err. Returns the batch mode's exit codes.
int runBufrBatch(const BatchRequest &request, std::ostream &out, std::ostream &err);

} // namespace zuf
