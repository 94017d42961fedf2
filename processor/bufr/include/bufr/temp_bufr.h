#pragma once
// The high-resolution upper-air report of a sounding in BUFR (edition 4,
// template 3 09 052: TEMP with higher precision and time and position for each
// level), encoded by ecCodes.
#include "bufr/launch_site.h"
#include "bufr/sounding_levels.h"
#include "engine/exceptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zuf {

class KN4TelegrammCreator;

// ecCodes could not make the message (its definitions or samples are
// missing, or it refused a value); the text names the step.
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
