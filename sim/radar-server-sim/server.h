#pragma once
// The server's network side: listens on the local host, pushes one frame per
// period to the station connected to it.
#include "messages.h"
#include "options.h"

#include <atomic>
#include <string>

namespace serversim {

// Serves until `stop` is set (wakeFd, when not -1, interrupts a wait) or the
// exit time has come. Returns the process exit code; a listening failure is
// reported in error.
int serve(const ServerSimOptions &options, const std::atomic<bool> &stop, int wakeFd, std::string &error);

} // namespace serversim
