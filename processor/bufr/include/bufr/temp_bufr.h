#pragma once
// The high-resolution upper-air report of a sounding in BUFR (edition 4,
// template 3 09 057: TEMP with higher precision, time and position for each
// level, the WIGOS identifier and the sounding's metadata; or the older
// 3 09 052 without the last two), packed here element by element (ecCodes
// only reads it).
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

enum class BufrTemplate { HighResolution309057, HighResolution309052 };

// The ground system as 0 25 061 names it: "Zuf " and the package version, at most 12 characters.
std::string groundSoftware();

// The message of the flight behind the creator: its launch site, every level
// of its profiles, flagged with the levels its telegram reports, and the wind
// shears of its maximum-wind levels; the levels pass qualityControlled first.
std::vector<std::uint8_t> encodeSoundingBufr(KN4TelegrammCreator &flight,
                                             BufrTemplate form = BufrTemplate::HighResolution309057);

// The message from its parts, as given.
std::vector<std::uint8_t> encodeTempBufr(const LaunchSite &site, const std::vector<SoundingLevel> &levels,
                                         const std::vector<WindShearLevel> &shears = {},
                                         BufrTemplate form = BufrTemplate::HighResolution309052);

// The levels as a report may carry them: a dew point above its temperature
// (a sensor or rounding fault) becomes the temperature.
std::vector<SoundingLevel> qualityControlled(std::vector<SoundingLevel> levels);

} // namespace zuf
