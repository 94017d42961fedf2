#pragma once
// Lets a simulator end together with the program that started it, also when
// that program is killed outright and has no chance to stop it.
#include <string>
#include <sys/types.h>

namespace simsupport {

// Option text shared by the simulators' usage lines.
inline constexpr const char *kExitWithParentUsage =
    "  --exit-with-parent PID  end (as on SIGTERM) when process PID, our parent, goes\n";

// Parses the PID given to --exit-with-parent; false for anything but a
// positive process id.
bool parseParentPid(const std::string &text, pid_t &pid);

// Asks the kernel for SIGTERM when our parent ends. Returns false when the
// parent is no longer `parent`: it went before the request was in place
// (and we were handed to another process), so the caller should end at once.
bool exitWithParent(pid_t parent);

} // namespace simsupport
