#pragma once
// The operator's texts for a line that cannot be read.
#include "line_cursor.h"

#include <cstddef>
#include <string>
#include <vector>

namespace arcdata::detail {

// "строка N: ..." for the fault the cursor met on line `index` (0-based).
std::string faultText(const LineCursor &cursor, std::size_t index);
std::string notANumberText(std::string_view text, std::size_t index);

// Index of the last line holding more than blanks; a line cut short there is
// the end of the file, not an error.
std::size_t lastFilledLine(const std::vector<std::string> &lines);

// True when the cursor's fault ends the read quietly: the last filled line
// ran out of characters.
bool endsQuietly(const LineCursor &cursor, std::size_t index, std::size_t lastFilled);

} // namespace arcdata::detail
