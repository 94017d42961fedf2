// Runs the real orlend program in a station directory of its own.
#include "orlend_station.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/textfile.h"
#include "testing/tcp.h"
#include "testing/tempdir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(OrlendProgram, EmptyStationLogsDefaultsRefusesASecondCopyAndExitsOnSigterm) {
  Station s;
  const pid_t first = s.start();
  // The failed parse of the missing sondes.ini is the last start-up line (m[60] below), so once it
  // appears the first copy has finished starting.
  ASSERT_TRUE(s.waitForLog("*Failed to parse file"));
  ASSERT_TRUE(std::filesystem::exists(s.dir / "orlend_log.txt"));
  // Give the window time to appear before the second copy knocks.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string before = readBytes(s.dir / "orlend_log.txt");

  // The second copy shares the directory and hive. It must leave with code 1 without touching the
  // work log. Its refusal still shows in stderr.txt, because start() opens that file for
  // appending.
  const pid_t second = s.start();
  EXPECT_EQ(waitExit(second), 1);
  EXPECT_EQ(readBytes(s.dir / "orlend_log.txt"), before);
  EXPECT_NE(readBytes(s.dir / "stderr.txt").find("Закройте окно телеметрии!"), std::string::npos);

  ::kill(first, SIGTERM);
  // SIGTERM must end the first copy with code 0, not with the 128-plus-signal value that waitExit
  // reports for a death by signal.
  EXPECT_EQ(waitExit(first), 0);

  // With no hive and no sondes.ini, the log is fixed in order: the blank line and banner, the
  // start line, one line per absent setting with its default, the parse failure, and the closing
  // line as the 62nd.
  const auto m = s.logMessages();
  ASSERT_EQ(m.size(), 62u);
  EXPECT_EQ(m[0], "");
  EXPECT_EQ(m[1], "***Аэрологический радиолокационный комплекс ОРЛЕНД-М (v.2.13)***");
  EXPECT_EQ(m[2], "Application started, log opened");
  EXPECT_EQ(m[3], "*Registry key is absent : \"HKLM\\SOFTWARE\\Zuvuv\"");
  EXPECT_EQ(m[4], "*Language is absent, 0 (RUSSIAN) assumed");
  EXPECT_EQ(m[56], "*DeviationSenderFreq is absent, 0 assumed");
  EXPECT_EQ(m[59], "*FinalBufrReport is absent, 1 assumed");
  EXPECT_EQ(m[60], "*Failed to parse file: \"sondes.ini\"");
  EXPECT_EQ(m[61], "Application ended, log closed");
}

TEST(OrlendProgram, StationKeyArchiveMonthScreenshotAndTimedExit) {
  Station s;
  ::setenv("WINREG_DIR", s.hive.path().c_str(), 1);
  {
    // WINREG_DIR is set to the same hive that start() gives the child, so the key written here is
    // the one the program reads. It is unset again once the key is closed.
    auto key = platform::registry::Key::open(platform::registry::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
    ASSERT_NE(key, nullptr);
    key->setString("ArchiveFileDir", (s.dir / "archive").string());
    key->setString("TempFileDir", (s.dir / "tmp").string());
    key->setString("CmdProcessorName", "ZufProcessor");
    key->setDword("RecentParmR01", 0x41ED999Au); // 29.7f
  }
  ::unsetenv("WINREG_DIR");
  // The archive root exists but is empty, so the month directories counted below come only from
  // this run. The scratch directory holds a stale file that start-up has to remove.
  std::filesystem::create_directories(s.dir / "archive");
  std::filesystem::create_directories(s.dir / "tmp");
  writeBytes(s.dir / "tmp" / "old.crd", "x");
  writeBytes(s.dir / "sondes.ini", "[Sonde]\r\nName=\"A\"\r\n");

  // --quit-after 1.5 ends the run on its own, so no signal is needed and the exit code must still
  // be 0.
  const pid_t pid = s.start({"--screenshot", (s.dir / "shot.png").string(), "--quit-after", "1.5"});
  EXPECT_EQ(waitExit(pid), 0);
  const auto m = s.logMessages();
  auto has = [&](const std::string &line) { return std::find(m.begin(), m.end(), line) != m.end(); };
  EXPECT_TRUE(has("Registry key scanning : \"HKLM\\SOFTWARE\\Zuvuv\""));
  // The DWORD stored above comes back as 29.700001: the nearest float to 29.7, printed with six
  // decimals.
  EXPECT_TRUE(has("=RecentParmR01: 29.700001"));
  EXPECT_TRUE(has("Configuration file scanning: \"sondes.ini\""));
  EXPECT_EQ(m.back(), "Application ended, log closed");
  // The missing old.crd shows the scratch wipe ran. A subdirectory of the station directory is an
  // allowed scratch place.
  EXPECT_FALSE(std::filesystem::exists(s.dir / "tmp" / "old.crd"));
  EXPECT_TRUE(std::filesystem::exists(s.dir / "shot.png"));
  // The year and month directories below the archive root.
  int months = 0;
  for (const auto &year : std::filesystem::directory_iterator(s.dir / "archive")) {
    for (const auto &month : std::filesystem::directory_iterator(year.path())) {
      (void)month;
      ++months;
    }
  }
  // The count covers every year directory, so it means exactly one year with exactly one month
  // inside.
  EXPECT_EQ(months, 1);
}

// A station with an outside telemetry processor: the radar server is started
// with the control panel and ends with the program.
TEST(OrlendProgram, RadarServerRunsWhileTheStationDoes) {
  Station s;
  const uint16_t port = freeLocalPort();
  // start() passes environment to the child, which reads the simulator's port from
  // AERO_RADAR_SERVER_PORT.
  s.environment = {{"AERO_RADAR_SERVER_PORT", std::to_string(port)}};
  ::setenv("WINREG_DIR", s.hive.path().c_str(), 1);
  {
    auto key = platform::registry::Key::open(platform::registry::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
    ASSERT_NE(key, nullptr);
    key->setDword("AeroProcessorType", 2);
    key->setDword("DebugStatus", 1);
    key->setString("ArchiveFileDir", s.dir.path().string());
  }
  ::unsetenv("WINREG_DIR");
  // This exact command line, port included, is stored as the sonde's TlmProcessorName. It must
  // then appear word for word in the "Server loaded" line.
  const std::string command =
      std::string(AERO_BIN_DIR) + "/radar-server-sim --kind 2 --rate 10 --port " + std::to_string(port);
  writeBytes(s.dir / "sondes.ini",
             platform::toTextFileForm("[Sonde1]\nName=\"АК2-02\"\nType=2\nFMCode=\"27\"\n"
                                      "TlmProcessorName=\"" +
                                      command + "\"\n"));

  const pid_t pid = s.start({"--quit-after", "8"});
  // A telemetry value in the log shows that data crossed the socket before the quit-after timer
  // ended the run.
  ASSERT_TRUE(s.waitForLog("TLM T1 15.00"));
  EXPECT_EQ(waitExit(pid), 0);
  const auto m = s.logMessages();
  const auto loaded = std::find(m.begin(), m.end(), "Server loaded: \"" + command + "\"");
  ASSERT_NE(loaded, m.end());
  // Searching only from the loaded line onward requires the connection to follow the server's
  // launch.
  EXPECT_NE(std::find(loaded, m.end(), "Socket connection established"), m.end());
  EXPECT_EQ(m.back(), "Application ended, log closed");
  // The server went with the station: nobody listens on its port any more.
  EXPECT_EQ(connectLocal(port), -1);
}

// Training mode with a kind served by the radar server: the simulated server
// on a port of the run's own, the station's files of the real station left as
// they were, and nothing left running afterwards.
TEST(OrlendProgram, TrainingRunServesItsKindFromTheSimulatedServer) {
  Station s;
  ::setenv("WINREG_DIR", s.hive.path().c_str(), 1);
  {
    auto key = platform::registry::Key::open(platform::registry::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
    ASSERT_NE(key, nullptr);
    key->setDword("AeroProcessorType", 2);
    key->setDword("DebugStatus", 1);
    key->setString("ArchiveFileDir", (s.dir / "archive").string());
    key->setString("LineComm", "/dev/ttyS0:9600,n,8,1");
  }
  ::unsetenv("WINREG_DIR");
  std::filesystem::create_directories(s.dir / "archive");
  const std::string hive = readBytes(s.hive / "HKEY_LOCAL_MACHINE.reg");
  writeBytes(s.dir / "sondes.ini",
             platform::toTextFileForm("[Sonde1]\nName=\"АК2-02\"\nType=2\nFMCode=\"27\"\n"
                                      "TlmProcessorName=\"radar-server-sim --kind 2\"\n"));

  // This is training mode at ten times speed. The configured server command is not run as written;
  // the loaded line below shows what replaced it.
  const pid_t pid = s.start({"--simulate", "--speed", "10", "--quit-after", "8"});
  ASSERT_TRUE(s.waitForLog("Training mode: flight midlatitude, speed 10"));
  ASSERT_TRUE(s.waitForLog("TLM T1"));
  EXPECT_EQ(waitExit(pid), 0);
  const auto m = s.logMessages();
  const auto loaded = std::find_if(m.begin(), m.end(), [](const std::string &l) {
    // The command actually run is the simulator from the build directory, quoted, on a port the
    // station picks. It is followed by --exit-with-parent with the station's own pid.
    return l.starts_with("Server loaded: \"\"" AERO_BIN_DIR "/radar-server-sim\" --port ");
  });
  ASSERT_NE(loaded, m.end());
  EXPECT_NE(loaded->find("--exit-with-parent " + std::to_string(pid)), std::string::npos) << *loaded;
  EXPECT_NE(std::find(loaded, m.end(), "Socket connection established"), m.end());
  // The hive file must stay byte for byte the same, because the run keeps its write-backs in
  // memory.
  EXPECT_EQ(readBytes(s.hive / "HKEY_LOCAL_MACHINE.reg"), hive);
  // The run's flight files go to archive-training, next to the configured root.
  EXPECT_TRUE(std::filesystem::is_empty(s.dir / "archive")) << "the real archive stays empty";
  EXPECT_TRUE(std::filesystem::exists(s.dir / "archive-training"));
}

// The scripted operator: a script that cannot be read or done ends the run
// with a non-zero code naming its line.
TEST(OrlendProgram, OperatorScriptFailuresNameTheirLine) {
  // The unknown action ends the run with code 2. The question that never comes fails only while
  // running and gives code 1. Either way, stderr names the script line.
  const struct {
    std::string script, message;
    int code;
  } cases[] = {
      {"# start\npress Контроль\nwhistle loudly\n", "line 3: unknown action \"whistle\"", 2},
      {"pause 0.1 s\nanswer yes within 1 s\n", "operator script: failed at line 2: no question came", 1},
  };
  for (const auto &c : cases) {
    Station s;
    writeBytes(s.dir / "op.script", c.script);
    const pid_t pid = s.start({"--operator-script", (s.dir / "op.script").string()});
    EXPECT_EQ(waitExit(pid), c.code) << c.script;
    const std::string err = readBytes(s.dir / "stderr.txt");
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  Station s;
  // --speed alone is refused with code 2, and stderr says --simulate is needed.
  EXPECT_EQ(waitExit(s.start({"--speed", "10"})), 2) << "--speed without --simulate";
  EXPECT_NE(readBytes(s.dir / "stderr.txt").find("need --simulate"), std::string::npos);
}

} // namespace
