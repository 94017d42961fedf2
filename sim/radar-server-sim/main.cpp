// radar-server-sim: the telemetry server of a sonde kind on a local TCP port,
// pushing 128-byte frames computed from the flight model.
#include "options.h"
#include "platform/package_version.h"
#include "server.h"
#include "simsupport/parent_watch.h"

#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

std::atomic<bool> g_stop{false};
int g_wake[2] = {-1, -1};

void onSignal(int) {
  g_stop = true;
  if (g_wake[1] >= 0) {
    const char c = 1;
    (void)!::write(g_wake[1], &c, 1);
  }
}

} // namespace

int main(int argc, char **argv) {
  if (platform::printVersionIfAsked(argc, argv, "radar-server-sim")) {
    return 0;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto &a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << serversim::kServerSimUsage;
      return 0;
    }
  }
  serversim::ServerSimOptions options;
  std::string error;
  if (!serversim::parseServerSimOptions(args, options, error)) {
    std::cerr << "radar-server-sim: " << error << "\n" << serversim::kServerSimUsage;
    return 2;
  }
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::cerr << "radar-server-sim: cannot create a pipe\n";
    return 1;
  }
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  if (options.parent && !simsupport::exitWithParent(*options.parent)) {
    std::cerr << "radar-server-sim: the parent process has gone\n";
    return 1;
  }

  const int rc = serversim::serve(options, g_stop, g_wake[0], error);
  if (rc != 0) {
    std::cerr << "radar-server-sim: " << error << "\n";
  }
  return rc;
}
