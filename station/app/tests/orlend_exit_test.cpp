// The orderly exit while a dialog runs its own event loop: SIGTERM or the
// script's "exit" with a wizard step, the flight start dialog or a telegram
// question open. The program must end with code 0, end a running flight in
// the log and the protocol, and close the work log.
#include "orlend_station.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

// The demo station's configuration and sonde kinds, in a training run.
void demoStation(Station &s) {
  s.unattended = false;
  std::string reg = readBytes(std::filesystem::path(AERO_SOURCE_DIR) / "scripts/demo-station.reg.in");
  for (const auto &[from, to] :
       {std::pair<std::string, std::string>{"@DEMO@/archive", (s.dir / "archive").string()},
        {"@DEMO@/station", s.dir.path().string()}}) {
    for (std::size_t at = reg.find(from); at != std::string::npos; at = reg.find(from, at + to.size())) {
      reg.replace(at, from.size(), to);
    }
  }
  std::string crlf;
  for (const char c : reg) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  writeBytes(s.hive / "HKEY_LOCAL_MACHINE.reg", crlf);
  writeBytes(s.dir / "sondes.ini", platform::toTextFileForm(readBytes(std::filesystem::path(AERO_SOURCE_DIR) /
                                                                      "scripts/demo-sondes.ini")));
}

bool waitForText(const std::filesystem::path &file, const std::string &text, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (readBytes(file).find(text) != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Switch-on, check-up and preparation of the sonde, as the demo's operator.
constexpr const char *kPrepared = R"(press "Вкл.компл."
next
finish
press Контроль
next
finish
press Подготовка
press Навести
pause 1 s
next
fill "Тип зонда" = "МРЗ-3А"
fill "Зав. N" = 123456
next
next
next
fill Температура = 13.8
fill Влажность = 50
fill Давление = 990.8
next
finish
)";

std::string flightProtocol(const std::filesystem::path &archive) {
  for (const auto &e : std::filesystem::recursive_directory_iterator(archive)) {
    if (e.path().extension() == ".prot") {
      return platform::cp1251ToUtf8(readBytes(e.path()));
    }
  }
  return {};
}

TEST(OrlendExit, WithADialogOpenIsOrderly) {
  const struct {
    const char *what;
    std::string script;
    // Empty: the script's own "exit" ends the run; else SIGTERM once
    // standard error shows this.
    std::string signalAfter;
    bool flight;
  } cases[] = {
      {"power-on wizard step, SIGTERM", "press \"Вкл.компл.\"\nnext\npause 600 s\n", "line 3: pause", false},
      {"power-on wizard step, script exit", "press \"Вкл.компл.\"\nnext\nexit\n", "", false},
      {"flight start dialog, SIGTERM", std::string(kPrepared) + "press Полет\ntick Автопуск\npause 600 s\n",
       "pause 600 s", false},
      {"flight start dialog, script exit", std::string(kPrepared) + "press Полет\ntick Автопуск\nexit 0\n",
       "", false},
      {"telegram question, SIGTERM",
       std::string(kPrepared) + "press Полет\npress Пуск\nwait height > 5.3 km within 900 s\npause 600 s\n",
       "pause 600 s", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Station s;
    demoStation(s);
    writeBytes(s.dir / "op.script", c.script);
    const pid_t pid = s.start({"--simulate", "--flight", "isa", "--speed", "50", "--operator-script",
                               (s.dir / "op.script").string()});
    if (!c.signalAfter.empty()) {
      ASSERT_TRUE(waitForText(s.dir / "stderr.txt", c.signalAfter, 240)) << readBytes(s.dir / "stderr.txt");
      ::kill(pid, SIGTERM);
    }
    EXPECT_EQ(waitExit(pid, 240), 0) << readBytes(s.dir / "stderr.txt");
    const auto m = s.logMessages();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back(), "Application ended, log closed");
    if (c.flight) {
      EXPECT_NE(std::find(m.begin(), m.end(), "Flight: ended"), m.end());
      EXPECT_NE(flightProtocol(s.dir / "archive-training").find("* Зондирование прекращено:"),
                std::string::npos);
    }
  }
}

} // namespace
