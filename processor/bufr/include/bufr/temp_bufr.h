#pragma once
// The high-resolution upper-air report of a sounding in BUFR (edition 4,
// template 3 09 052: TEMP with higher precision and time and position for each
// level), packed here element by element (ecCodes only reads it).
#include "bufr/launch_site.h"
#include "bufr/sounding_levels.h"
#include "engine/exceptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zuf {

class KN4TelegrammCreator;

// The message cannot be made: more levels than one report holds, or a
// section-header value (such as the launch year) outside its octets; the text
// names which.
class BufrEncodeError : public ZufException {
public:
  explicit BufrEncodeError(const std::string &message) : ZufException(message) {}
};

// The message of the flight behind the creator: its launch site, every level
// of its profiles, flagged with the levels its telegram reports, and the wind
// shears of its maximum-wind levels.
std::vector<std::uint8_t> encodeSoundingBufr(KN4TelegrammCreator &flight);

// The message from its parts.
std::vector<std::uint8_t> encodeTempBufr(const LaunchSite &site, const std::vector<SoundingLevel> &levels,
                                         const std::vector<WindShearLevel> &shears = {});

} // namespace zuf
