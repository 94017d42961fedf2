// The processor's command line: how words are counted, and the error cases of
// the real program with their messages and exit codes.
#include "app/processor_command_line.h"
#include "app/processor_entry.h"
#include "platform/codepage.h"
#include "testing/tempdir.h"

#include <QTest>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zuf;

namespace {

TEST(ProcessorCommandLine, FirstTwoWordsCountAndOptionsAreTakenOut) {
  struct Case {
    std::vector<std::string> args, words, options;
  };
  const Case cases[] = {
      {{}, {}, {}},
      {{"PreGroundLayer"}, {"PreGroundLayer"}, {}},
      {{"C:\\flights\\0512 "}, {"C:\\flights\\0512"}, {}},               // base and a blank: one word
      {{"base", "KN4Telegramm", "extra"}, {"base", "KN4Telegramm"}, {}}, // a third word is ignored
      {{"my flight KN4Telegramm"}, {"my", "flight"}, {}},                // a blank in the base splits it
      {{"--unattended", "base", "--x", "LayerTelegramm"},
       {"base", "LayerTelegramm"},
       {"--unattended", "--x"}},
      {{"--unattended", "KN4Heads"}, {"KN4Heads"}, {"--unattended"}},
  };
  for (const Case &c : cases) {
    const ProcessorCommandLine line = splitProcessorCommandLine(c.args);
    EXPECT_EQ(line.words, c.words);
    EXPECT_EQ(line.options, c.options);
  }
  EXPECT_TRUE(splitProcessorCommandLine({"--unattended"}).has("--unattended"));
  EXPECT_FALSE(splitProcessorCommandLine({"unattended"}).has("--unattended"));
}

struct ProgramRun {
  int exitCode = -1;
  std::string output;
};

// Runs ZufProcessor --unattended in dir (its log goes there) and collects standard error.
ProgramRun runProcessor(const TempDir &dir, const std::string &args) {
  const std::string command = "cd '" + dir.path().string() + "' && WINREG_DIR='" + (dir / "winreg").string() +
                              "' QT_QPA_PLATFORM=offscreen '" AERO_BIN_DIR "/ZufProcessor' --unattended " +
                              args + " 2>&1";
  ProgramRun run;
  FILE *p = ::popen(command.c_str(), "r");
  if (!p) {
    return run;
  }
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), p)) {
    run.output.append(buffer.data(), n);
  }
  const int status = ::pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ProcessorProgram, CommandLineErrorsAndTheirExitCodes) {
  TempDir dir;
  for (const char *ext : {".crd", ".tu", ".info"}) {
    writeBytes(dir / ("flight" + std::string(ext)), "");
  }
  writeBytes(dir / "half.crd", "");
  writeBytes(dir / "half.info", "");
  const std::string flight = (dir / "flight").string();
  const std::string sim = "'" AERO_BIN_DIR "/flight-sim' --out '" + dir.path().string() +
                          "' --base f --launch '2026-01-15 00:00' --atmosphere midlatitude >/dev/null";
  ASSERT_EQ(std::system(sim.c_str()), 0);
  const std::string real = "'" + (dir / "f").string() + "'";
  const std::string parameters = "Ошибка: Не указаны параметры в командной строке";
  const std::string noFiles = "Ошибка АП \"Зуф\": Не найдены входные файлы";
  const std::string unknown = "Ошибка АП \"Зуф\": Неизвестное название телеграммы";
  struct Case {
    std::string args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"", 0, parameters},
      {"PreGroundLayer", 0, parameters},
      {"'" + flight + " '", 0, parameters},
      {"KN4Heads LayerTelegramm", 255, noFiles},
      {"'" + (dir / "half").string() + "' KN4Telegramm", 255, noFiles}, // the .tu file is required
      {"'" + (dir / "missing").string() + "' KN4Telegramm", 255, noFiles},
      // Files that are there but unusable are named, not called missing.
      {"'" + flight + "' KN4Telegramm", 255,
       "Ошибка АП \"Зуф\": Ошибка в файле " + flight + ".info: нет значения StationSynopticIndex:"},
      {real + " kn4telegrammab", 255, unknown}, // kinds are compared exactly
      {real + " Telegramm", 255, unknown},
  };
  for (const Case &c : cases) {
    const ProgramRun run = runProcessor(dir, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "zufLog.log"));
}

// The station's headless hand-off: started like the windows with only a base
// and a kind, it archives what an operator accepting every step would and
// ends without any display.
TEST(ProcessorProgram, AcceptAllStandInArchivesAndEndsWithoutADisplay) {
  TempDir dir;
  const std::string sim = "'" AERO_BIN_DIR "/flight-sim' --out '" + dir.path().string() +
                          "' --base f --launch '2026-01-15 00:00' --atmosphere midlatitude >/dev/null";
  ASSERT_EQ(std::system(sim.c_str()), 0);
  const std::string base = (dir / "f").string();
  struct Case {
    std::string kind, archive;
    int exitCode;
  };
  const Case cases[] = {
      {"KN4TelegrammAB", ".KN4", 0},
      {"PreGroundLayer", ".GLAYER", 0},
      {"NoSuchTelegramm", "", 255},
  };
  for (const Case &c : cases) {
    const std::string command = "cd '" + dir.path().string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY -u "
                                "QT_QPA_PLATFORM WINREG_DIR='" +
                                (dir / "winreg").string() + "' '" AERO_BIN_DIR "/ZufProcessorAcceptAll' '" +
                                base + "' " + c.kind + " >out.txt 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.kind;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.kind << "\n" << readBytes(dir / "out.txt");
    if (!c.archive.empty()) {
      EXPECT_GT(std::filesystem::file_size(base + c.archive), 0u) << c.kind;
    }
  }
  // The KN-4 it printed is the one it stored.
  ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && '" AERO_BIN_DIR "/ZufProcessorAcceptAll' '" +
                         base + "' KN4TelegrammAB >kn4.txt 2>/dev/null")
                            .c_str()),
            0);
  EXPECT_NE(readBytes(dir / "kn4.txt").find("TTAA"), std::string::npos) << readBytes(dir / "kn4.txt");
}

// An operator who reads the error box for longer than the start-up picture
// stays: the picture has freed itself meanwhile, and the program ends cleanly.
struct SlowOperator : platform::Prompt {
  platform::PromptAnswer ask(const platform::PromptRequest &) override {
    QTest::qWait(3500);
    return platform::PromptAnswer::Ok;
  }
};

// The program's start with a missing flight, answered slowly; its exit code.
[[noreturn]] void runWithMissingFlight() {
  TempDir dir;
  if (::chdir(dir.path().c_str()) != 0) {
    _exit(3);
  }
  static char arg0[] = "ZufProcessor";
  static char *argv[] = {arg0, nullptr};
  int argc = 1;
  SlowOperator slow;
  const int rc = zuf::runProcessorWindows(
      argc, argv, zuf::splitProcessorCommandLine({(dir / "missing").string(), "KN4Telegramm"}), &slow);
  _exit(rc == -1 ? 7 : 8);
}

TEST(ProcessorProgramDeathTest, TheErrorBoxMayOutliveTheStartupPicture) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runWithMissingFlight(), ::testing::ExitedWithCode(7), "");
}

} // namespace
