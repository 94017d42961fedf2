// teletype-server --spool DIR [--refuse]
// Accepts "AddTask" transactions (title, port, rate flag, lines, CP1251, each
// line ended by CRLF) and writes each to DIR/task-NNNN.txt exactly as received.
#include "platform/dde.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
  stopRequested = 1;
}

int usage() {
  std::fprintf(stderr, "usage: teletype-server --spool DIR [--refuse]\n");
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  std::filesystem::path spool;
  bool refuse = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--spool") == 0 && i + 1 < argc) {
      spool = argv[++i];
    } else if (std::strcmp(argv[i], "--refuse") == 0) {
      refuse = true;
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

  int next = 1;
  const auto handler = [&](const std::string &bytes) {
    if (refuse || bytes.rfind("AddTask\r\n", 0) != 0) {
      return false;
    }
    std::string text = bytes;
    if (!text.empty() && text.back() == '\0') {
      text.pop_back();
    }
    char name[32];
    std::snprintf(name, sizeof name, "task-%04d.txt", next);
    const auto tmp = spool / (std::string(name) + ".part");
    {
      std::ofstream out(tmp, std::ios::binary);
      out << text;
      if (!out.flush()) {
        return false;
      }
    }
    // A finished task appears at once and whole.
    std::filesystem::rename(tmp, spool / name, ec);
    if (ec) {
      return false;
    }
    ++next;
    return true;
  };
  while (!stopRequested) {
    server.poll(handler, 200);
  }
  server.close();
  return 0;
}
