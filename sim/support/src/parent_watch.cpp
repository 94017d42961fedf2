#include "simsupport/parent_watch.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

namespace simsupport {

bool parseParentPid(const std::string &text, pid_t &pid) {
  if (text.empty()) {
    return false;
  }
  char *end = nullptr;
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || n <= 1 || n > 0x3FFFFFFF) {
    return false;
  }
  pid = static_cast<pid_t>(n);
  return true;
}

bool exitWithParent(pid_t parent) {
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) {
    return false;
  }
  // The request only covers a parent alive now: if it died between our start
  // and the request, we already belong to someone else and no signal comes.
  return ::getppid() == parent;
}

} // namespace simsupport
