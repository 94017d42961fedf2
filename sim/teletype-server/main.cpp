// teletype-server --spool DIR [--refuse] [--stall MS]
// Accepts "AddTask" transactions (title, port, rate flag, lines, CP1251, each
// line ended by CRLF) and writes each to DIR/task-NNNN.txt exactly as received.
// --stall MS plays a slow server: when the first client knocks, it waits MS
// before it serves anybody.
#include "platform/dde.h"
#include "platform/package_version.h"
#include "task_spool.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
  stopRequested = 1;
}

int usage(std::FILE *to = stderr) {
  std::fprintf(to, "usage: teletype-server --spool DIR [--refuse] [--stall MS]\n"
                   "       teletype-server --help | --version\n"
                   "  --spool DIR  write each task the processor hands over to DIR/task-NNNN.txt\n"
                   "  --refuse     answer every transaction with a refusal\n"
                   "  --stall MS   answer only after MS milliseconds (a slow server)\n"
                   "The link directory is $DDE_DIR, by default $XDG_RUNTIME_DIR/dde.\n");
  return to == stderr ? 2 : 0;
}

} // namespace

int main(int argc, char **argv) {
  if (platform::printVersionIfAsked(argc, argv, "teletype-server")) {
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    return usage(stdout);
  }
  std::filesystem::path spool;
  bool refuse = false;
  int stallMs = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--spool") == 0 && i + 1 < argc) {
      spool = argv[++i];
    } else if (std::strcmp(argv[i], "--refuse") == 0) {
      refuse = true;
    } else if (std::strcmp(argv[i], "--stall") == 0 && i + 1 < argc) {
      char *end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || v < 0 || v > 600000) {
        return usage();
      }
      stallMs = static_cast<int>(v);
    } else {
      return usage();
    }
  }
  if (spool.empty()) {
    return usage();
  }
  std::error_code ec;
  std::filesystem::create_directories(spool, ec);
  if (!std::filesystem::is_directory(spool)) {
    std::fprintf(stderr, "teletype-server: cannot use spool directory %s\n", spool.c_str());
    return 1;
  }
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);

  platform::dde::Server server;
  std::string error;
  if (!server.listen("TeletypePrintManager", "SendTaskConversation", &error)) {
    std::fprintf(stderr, "teletype-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("teletype-server: listening on %s\n",
              platform::dde::linkPath("TeletypePrintManager", "SendTaskConversation").c_str());
  std::fflush(stdout);

  teletype::TaskSpool tasks(spool, refuse);
  const auto handler = [&](const std::string &bytes) { return tasks.handle(bytes); };
  while (!stopRequested && stallMs > 0) {
    if (server.clientWaiting(200)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
      stallMs = 0;
    }
  }
  while (!stopRequested) {
    server.poll(handler, 200);
  }
  server.close();
  return 0;
}
