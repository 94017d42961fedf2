// Training mode's pieces: its options, where its flights go, and the
// simulators it starts and stops.
#include "platform/process.h"
#include "station/training_run.h"
#include "testing/tcp.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace station;

namespace {

TEST(TrainingOptions, TakesItsOwnOptionsAndLeavesTheRest) {
  std::vector<std::string> args = {"--unattended", "--simulate",     "--flight", "isa",          "--speed",
                                   "20",           "--burst-height", "12000",    "--quit-after", "5"};
  std::string error;
  const auto o = takeTrainingOptions(args, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->flight, "isa");
  EXPECT_DOUBLE_EQ(o->speed, 20);
  EXPECT_EQ(o->burstHeight, 12000);
  EXPECT_EQ(args, (std::vector<std::string>{"--unattended", "--quit-after", "5"}));

  const std::pair<std::vector<std::string>, std::string> bad[] = {
      {{"--simulate", "--speed", "0"}, "bad value 0 for --speed"},
      {{"--simulate", "--speed", "fast"}, "bad value fast for --speed"},
      {{"--simulate", "--flight", "../x"}, "bad flight ../x"},
      {{"--simulate", "--burst-height", "500"}, "bad value 500 for --burst-height"},
      {{"--simulate", "--speed"}, "missing value after --speed"},
      {{"--speed", "10"}, "--flight, --speed and --burst-height need --simulate"},
  };
  for (auto [words, message] : bad) {
    error.clear();
    EXPECT_FALSE(takeTrainingOptions(words, error));
    EXPECT_EQ(error, message);
  }
  std::vector<std::string> none = {"--unattended"};
  error.clear();
  EXPECT_FALSE(takeTrainingOptions(none, error));
  EXPECT_EQ(error, "");
}

TEST(TrainingArchive, SitsBesideTheRealOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"/srv/station/archive", "/srv/station/archive-training"},
      {"/srv/station/archive/", "/srv/station/archive-training"},
      {"archive", "archive-training"},
      {"", "training-archive"},
      {"/", "/training-archive"},
  };
  for (const auto &[root, training] : cases) {
    EXPECT_EQ(trainingArchiveDir(root).string(), training) << root;
  }
}

// Installed from packages the station and its simulators need not share a
// directory: the simulators are looked up on PATH when not beside the program.
TEST(TrainingSimulators, FoundBesideTheProgramElseOnThePath) {
  TempDir tmp;
  const auto dir = [&tmp](const std::string &name, bool simulator, std::filesystem::perms perms) {
    const std::filesystem::path d = tmp.path() / name;
    std::filesystem::create_directories(d);
    if (simulator) {
      writeBytes(d / "radar-complex-sim", "#!/bin/sh\n");
      std::filesystem::permissions(d / "radar-complex-sim", perms);
    }
    return d.string();
  };
  const auto exec = std::filesystem::perms::owner_all;
  const auto plain = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  const std::string program = dir("program", false, exec);
  const std::string beside = dir("beside", true, exec);
  const std::string notExecutable = dir("plain", true, plain);
  const std::string installed = dir("installed", true, exec);
  const std::string empty = dir("empty", false, exec);
  const std::string subdir = dir("subdir", false, exec);
  std::filesystem::create_directories(std::filesystem::path(subdir) / "radar-complex-sim");

  struct Case {
    std::string besideProgram;
    std::string path;
    std::string found;
  };
  const Case cases[] = {
      {beside, empty + ":" + installed, beside},                             // the build tree wins
      {program, empty + ":" + installed, installed},                         // the first that has it
      {program, notExecutable + ":" + subdir + "::" + installed, installed}, // only an executable file counts
      {program, empty, program}, // nowhere: the error names its own
      {program, "", program},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(findSimulatorDir(c.besideProgram, c.path.c_str()).string(), c.found) << c.path;
  }
  EXPECT_EQ(findSimulatorDir(program, nullptr).string(), program);
  // A relative entry would be looked up in the station directory: never taken.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(tmp.path());
  EXPECT_EQ(findSimulatorDir(program, "installed").string(), program);
  std::filesystem::current_path(cwd);
}

TEST(TrainingSimulators, TheLinePacesItsBytesWithTheClock) {
  const struct {
    int baud;
    double speed;
    int paced;
  } cases[] = {{9600, 1, 9600}, {9600, 20, 192000}, {9600, 0.5, 9600}, {115200, 100, 4000000}};
  for (const auto &c : cases) {
    EXPECT_EQ(simulatedBaud(c.baud, c.speed), c.paced) << c.baud << " x" << c.speed;
  }
}

TEST(TrainingSimulators, StartOnPrivateLinesAndStopWithoutTrace) {
  TrainingOptions options;
  options.flight = "isa";
  options.speed = 10;
  options.burstHeight = 12000;
  pid_t complex = 0;
  std::optional<pid_t> server;
  std::string data;
  {
    TrainingSimulators sims;
    std::string error;
    ASSERT_TRUE(sims.start(AERO_BIN_DIR, options, 115200, error)) << error;
    data = sims.dataLine();
    EXPECT_TRUE(data.ends_with("/data:baud=115200 parity=n data=8 stop=1")) << data;
    EXPECT_TRUE(std::filesystem::exists(sims.selectorLine()));
    ASSERT_TRUE(sims.complexPid());
    complex = *sims.complexPid();

    // The server's command line is split as the radar server link splits it.
    const std::string command = sims.serverCommand(AERO_BIN_DIR, options, 2);
    ASSERT_FALSE(command.empty());
    EXPECT_EQ(sims.serverCommand(AERO_BIN_DIR, options, 2), command) << "one port for the run";
    server = platform::spawnProcess(platform::splitCommandLine(command), &error);
    ASSERT_TRUE(server) << error;
    int fd = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fd < 0 && std::chrono::steady_clock::now() < end) {
      fd = connectLocal(sims.serverPort());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(fd, 0) << "radar-server-sim does not listen on " << sims.serverPort() << ": " << command;
    if (fd >= 0) {
      ::close(fd);
    }
    platform::terminateProcess(*server);
  }
  EXPECT_NE(::kill(complex, 0), 0) << "simulator " << complex << " still running";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data.substr(0, data.find(':'))).parent_path()));
}

TEST(TrainingSimulators, ServerCommandQuotesThePath) {
  TrainingSimulators sims;
  const std::string command = sims.serverCommand("/opt/station \"x\"\\bin", TrainingOptions{}, 1);
  const auto words = platform::splitCommandLine(command);
  ASSERT_GE(words.size(), 3u) << command;
  EXPECT_EQ(words[0], "/opt/station \"x\"\\bin/radar-server-sim");
  EXPECT_EQ(words[1], "--port");
  EXPECT_EQ(words[2], std::to_string(sims.serverPort()));
}

TEST(TrainingSimulators, AMissingSimulatorIsReported) {
  TrainingSimulators sims;
  std::string error;
  EXPECT_FALSE(sims.start("/nonexistent", TrainingOptions{}, 9600, error));
  EXPECT_FALSE(error.empty());
}

} // namespace
