#pragma once
// A flight whose record was never ended (the station was killed, the power
// failed): its protocol ".prot" lacks the end entry the recorder writes at
// "Конец полета". The next start names it once, then marks its protocol so
// that it is not named again.
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace station {

// The end entry's text as the flight's protocol holds it (UTF-8).
inline constexpr const char *kFlightEndEntry = "* Зондирование прекращено:";
inline constexpr const char *kFlightInterruptedEntry = "* Зондирование прервано:";

// The bases (directory + "/%Y%m%d-%H%M", with any "-N" of a moved-aside
// flight) of the interrupted flights in dir, oldest name first.
std::vector<std::string> findInterruptedFlights(const std::filesystem::path &dir);

// Appends the interruption entry, stamped `now`, to base's ".prot".
bool markFlightInterrupted(const std::string &base, std::time_t now);

} // namespace station
