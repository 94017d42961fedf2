#pragma once
// The owner of commands whose outcome the window does not show. The link
// drops a command whose owner has gone, so the window keeps this for as long
// as its commands should still go out.
#include "telemetry/link_command.h"

namespace station {

class SilentLinkTarget : public telemetry::LinkCompletionTarget {
public:
  void post(const telemetry::LinkMessage &) override {}
};

} // namespace station
