#pragma once
// The report encoded by ecCodes' own packer, key by key: the reference the
// library's writer must match byte for byte.
#include "bufr/launch_site.h"
#include "bufr/sounding_levels.h"
#include "bufr/temp_bufr.h"

#include <cstdint>
#include <vector>

namespace zuf {

std::vector<std::uint8_t> referenceTempBufr(const LaunchSite &site, const std::vector<SoundingLevel> &levels,
                                            const std::vector<WindShearLevel> &shears = {},
                                            BufrTemplate form = BufrTemplate::HighResolution309052);

} // namespace zuf
