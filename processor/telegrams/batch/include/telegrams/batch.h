#pragma once
// The processor's batch mode: one telegram kind (or all of them) made from a
// flight's record files as the window would make it, wrapped and printed.
#include "telegrams/telegram_kinds.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zuf {

class FlightDataCollector;

struct BatchRequest {
  std::filesystem::path base; // the flight's files without extension
  std::string kind;           // a kind of the table, or "all"
  bool archive = false;       // also store what an operator accepting everything would store
};

// Exit codes of the batch mode.
inline constexpr int kBatchOk = 0;
inline constexpr int kBatchUsage = 2;
inline constexpr int kBatchNotAvailable = 3; // the kind or its archive is not part of this program yet
inline constexpr int kBatchComputationFailed = 1;
inline constexpr int kBatchInputError = 255; // input files or kind name
inline constexpr int kBatchBadFlight = 4;    // a flight file holds a value that cannot be used

// The words after "--batch": BASE KIND [--archive]. Empty when they do not fit.
std::optional<BatchRequest> parseBatchArguments(const std::vector<std::string> &words);
// The usage text for wrong arguments.
std::string batchUsage(const std::string &program);

// Reads the flight's record files into collector; on failure writes the
// operator's message and the reason to err, sets exitCode (kBatchInputError
// for a missing file, kBatchBadFlight for a bad value) and returns false.
bool readBatchFlight(const BatchRequest &request, FlightDataCollector &collector, std::ostream &err,
                     int &exitCode);

// Reads the flight, generates, wraps at 59 characters and writes UTF-8 lines to out;
// messages go to err. Returns one of the exit codes above.
int runBatch(const BatchRequest &request, const TelegramKinds &kinds, const Kn4Headers &headers,
             std::ostream &out, std::ostream &err);

} // namespace zuf
