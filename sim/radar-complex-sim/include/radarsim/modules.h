#pragma once
#include <cstdint>
#include <string>

namespace radarsim {

// The name used in traces and on the command line (Latin), or empty.
std::string moduleTag(uint8_t address);
// Accepts a name (mpp, mid, msp, mtlm, miu, mapch), an index 0..5 or an address.
int moduleAddressOf(const std::string &text);

} // namespace radarsim
