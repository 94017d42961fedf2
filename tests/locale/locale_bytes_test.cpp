// A station runs under the operator's Russian locale, where the C library
// writes "12,50" and names months in Russian. Each program runs here once in
// the "C" locale and once in ru_RU.UTF-8; what it writes must not differ.
#include "platform/registry.h"
#include "platform/textfile.h"
#include "testing/tempdir.h"

#include <chrono>
#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char *kRussian = "ru_RU.UTF-8";

struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs argv in dir with the locale variables set to locale and the extra
// environment; standard output and error are kept. Killed after a generous ceiling.
ProgramRun runIn(const fs::path &dir, const std::string &locale, const std::vector<std::string> &args,
                 const std::map<std::string, std::string> &env = {}) {
  const fs::path outPath = dir / ".stdout", errPath = dir / ".stderr";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    for (const char *name : {"LANG", "LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES"}) {
      ::setenv(name, locale.c_str(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const auto &[name, value] : env) {
      ::setenv(name.c_str(), value.c_str(), 1);
    }
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char *> argv;
    std::vector<std::string> copy = args;
    for (auto &a : copy) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ProgramRun run;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = readBytes(outPath);
  run.err = readBytes(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return run;
}

// Clock readings and the run's own directory differ between two runs;
// everything else must not.
std::string withoutClock(std::string text, const fs::path &dir) {
  static const std::regex stamps(
      R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d|\[\d\d:\d\d:\d\d\]| \d\d \d{4} - \d\d:\d\d:\d\d)");
  for (std::size_t at = text.find(dir.string()); at != std::string::npos; at = text.find(dir.string(), at)) {
    text.replace(at, dir.string().size(), "<dir>");
  }
  return std::regex_replace(text, stamps, "<clock>");
}

class LocaleBytes : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, kRussian), nullptr)
        << "the ru_RU.UTF-8 locale is missing; scripts/setup installs it";
    std::setlocale(LC_ALL, "C");
  }
};

// orlend: the work log with the configuration's float values.
TEST_F(LocaleBytes, StationWorkLog) {
  std::map<std::string, std::string> logs;
  for (const std::string locale : {"C", kRussian}) {
    TempDir station;
    ::setenv("WINREG_DIR", (station / "winreg").c_str(), 1);
    {
      auto key =
          platform::registry::Key::open(platform::registry::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
      ASSERT_NE(key, nullptr);
      key->setString("ArchiveFileDir", (station / "archive").string());
      key->setDword("RecentParmA", 0x3DCCCCCDu);   // 0.1f
      key->setDword("RecentParmR01", 0x41ED999Au); // 29.7f
      key->setDword("AzimuthShift", 0xC0490FDBu);  // -3.14159f
    }
    ::unsetenv("WINREG_DIR");
    fs::create_directories(station / "archive");
    writeBytes(station / "sondes.ini", "[Sonde]\r\nName=\"A\"\r\n");
    const ProgramRun run =
        runIn(station.path(), locale, {AERO_BIN_DIR "/orlend", "--unattended", "--quit-after", "1"},
              {{"WINREG_DIR", (station / "winreg").string()}});
    ASSERT_EQ(run.exitCode, 0) << locale << "\n" << run.err;
    logs[locale] = withoutClock(readBytes(station / "orlend_log.txt"), station.path());
  }
  EXPECT_NE(logs["C"].find("=RecentParmA: 0.100000\r\n"), std::string::npos);
  EXPECT_NE(logs["C"].find("=AzimuthShift: -3.141593\r\n"), std::string::npos);
  EXPECT_EQ(logs[kRussian], logs["C"]);
}

// ZufProcessor: the diagnostic log of the window program (its start line names
// the month) and every archive and telegram of the batch mode, the index
// table and the CSV of every level among them.
TEST_F(LocaleBytes, ProcessorLogArchivesAndTelegrams) {
  std::map<std::string, std::string> logs, batchOut;
  std::map<std::string, std::map<std::string, std::string>> archives;
  for (const std::string locale : {"C", kRussian}) {
    TempDir dir;
    const std::map<std::string, std::string> env = {{"WINREG_DIR", (dir / "winreg").string()}};
    const ProgramRun sim = runIn(dir.path(), "C",
                                 {AERO_BIN_DIR "/flight-sim", "--out", dir.path().string(), "--base", "f",
                                  "--launch", "2026-01-15 00:00", "--atmosphere", "midlatitude"});
    ASSERT_EQ(sim.exitCode, 0) << sim.err;

    const ProgramRun window =
        runIn(dir.path(), locale,
              {AERO_BIN_DIR "/ZufProcessor", "--unattended", (dir / "none").string(), "KN4Telegramm"}, env);
    EXPECT_EQ(window.exitCode, 255) << window.err;
    logs[locale] = withoutClock(readBytes(dir / "zufLog.log"), dir.path());

    const ProgramRun batch =
        runIn(dir.path(), locale,
              {AERO_BIN_DIR "/ZufProcessor", "--batch", (dir / "f").string(), "all", "--archive"}, env);
    EXPECT_EQ(batch.exitCode, 0) << batch.err;
    batchOut[locale] = withoutClock(batch.out, dir.path());
    for (const char *kind : {"INDICES", "CSV"}) {
      const ProgramRun table =
          runIn(dir.path(), locale,
                {AERO_BIN_DIR "/ZufProcessor", "--batch", (dir / "f").string(), kind, "--archive"}, env);
      EXPECT_EQ(table.exitCode, 0) << kind << table.err;
      batchOut[locale] += table.out;
    }
    for (const auto &e : fs::directory_iterator(dir.path())) {
      const std::string ext = e.path().extension().string();
      if (ext != ".crd" && ext != ".tu" && ext != ".info" && ext != ".log" && e.is_regular_file()) {
        archives[locale][e.path().filename().string()] = withoutClock(readBytes(e.path()), dir.path());
      }
    }
  }
  EXPECT_TRUE(std::regex_search(logs["C"], std::regex("Log started at [A-Z][a-z]+<clock>"))) << logs["C"];
  EXPECT_EQ(logs[kRussian], logs["C"]);
  EXPECT_FALSE(batchOut["C"].empty());
  EXPECT_EQ(batchOut[kRussian], batchOut["C"]);
  EXPECT_TRUE(archives["C"].count("f.SPoints"));
  EXPECT_TRUE(archives["C"].count("f.csv"));
  EXPECT_TRUE(archives["C"].count("f.indices.txt"));
  EXPECT_EQ(archives[kRussian], archives["C"]);
}

// flightarchive: what it reports about a damaged table names the height with a point.
TEST_F(LocaleBytes, ViewerMessages) {
  std::map<std::string, std::string> errors;
  for (const std::string locale : {"C", kRussian}) {
    TempDir dir;
    writeBytes(dir / "bad.TAE03", "TD\r\n        1.500  850.0  -10.0  60  240    5   4.0\r\n"
                                  "        2.000  800.0  -1a.0  50  230   15   5.0\r\n");
    const ProgramRun run = runIn(dir.path(), locale,
                                 {AERO_BIN_DIR "/flightarchive", "--screenshots", (dir / "shots").string(),
                                  (dir / "bad.TAE03").string()},
                                 {{"XDG_CONFIG_HOME", (dir / "config").string()}});
    errors[locale] = withoutClock(run.err, dir.path());
  }
  EXPECT_NE(errors["C"].find("2.00 км"), std::string::npos) << errors["C"];
  EXPECT_EQ(errors[kRussian], errors["C"]);
}

} // namespace
