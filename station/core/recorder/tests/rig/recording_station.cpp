// recording-station: the station's recording path as one program for the
// integration and kill tests. In its working directory it opens the work log,
// loads the configuration from the registry hive like orlend, opens the serial
// link, runs the acquisition loop with automatic tracking, waits for the
// release (detected, or at once with --plain), records the flight on a clock
// running --speed times faster and hands it off on the telegram questions.
//
//   recording-station --dir STATION --speed 20 [--epoch T] [--plain] [--answers yes,no]
//                     [--until-km H]
//
// --epoch gives the calendar time at the start (seconds since 1970), so that
// the sun, and with it the processor's radiation correction, is the same in
// every run.
//
// Prints "released", "begun", "ended" on standard output as they happen.
// SIGTERM ends the flight and the program in order; SIGKILL is what the
// kill test sends.
#include "platform/process.h"
#include "station/archive_dirs.h"
#include "station/flight_recorder.h"
#include "station/launch_detector.h"
#include "station/operator_protocol.h"
#include "station/question_box.h"
#include "station/station_config.h"
#include "station/telegram_handoff.h"
#include "station/work_log.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/sonde_catalogue.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int) {
  g_stop = true;
}

void say(const char *what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
  double speed = 1, untilKm = 1e9;
  std::time_t epoch = 0;
  bool plain = false;
  platform::ScriptedPrompt prompt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char *v = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--speed") {
      speed = std::atof(v);
      ++i;
    } else if (a == "--epoch") {
      epoch = std::time_t(std::atoll(v));
      ++i;
    } else if (a == "--until-km") {
      untilKm = std::atof(v);
      ++i;
    } else if (a == "--dir") {
      if (::chdir(v) != 0) {
        std::cerr << "recording-station: no directory " << v << "\n";
        return 2;
      }
      ++i;
    } else if (a == "--plain") {
      plain = true;
    } else if (a == "--answers") {
      for (std::string rest = v; !rest.empty();) {
        const auto comma = rest.find(',');
        const std::string word = rest.substr(0, comma);
        prompt.answers.push_back(word == "yes" ? platform::PromptAnswer::Yes : platform::PromptAnswer::No);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
      }
      ++i;
    } else {
      std::cerr << "recording-station: unknown option " << a << "\n";
      return 2;
    }
  }
  if (speed <= 0) {
    std::cerr << "recording-station: bad speed\n";
    return 2;
  }
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);

  station::WorkLog log;
  if (!log.open("orlend_log.txt")) {
    return 1;
  }
  station::StationConfig config(station::kStationKeyPath, log);
  const station::FlightClock clock = station::FlightClock::scaled(speed, epoch);
  const std::time_t startTime = clock.now();
  std::tm local{};
  localtime_r(&startTime, &local);
  config.ArchiveFileDir = station::prepareArchiveMonthDirectory(config.ArchiveFileDir, local);
  station::CRuzSondes sondes("sondes.ini", log);
  station::OperatorProtocol protocol(log);
  protocol.create(config.ArchiveFileDir + "/Protocol.txt", config.StationLocation, config.StationIndex);

  telemetry::SerialLink link;
  if (link.open(config.LineComm, config.LineSel) != telemetry::kLinkOk) {
    std::cerr << "recording-station: the serial link does not open\n";
    return 1;
  }
  telemetry::MeasurementState state;
  // The filters' sample clock, the raw file's name and seconds: station time.
  state.setTickSource(clock.tickCount);
  state.setCalendarSource(clock.now);
  telemetry::AcquisitionObserver observer;
  telemetry::AcquisitionLoop loop(link, state, observer);
  loop.setSettings(telemetry::acquisitionSettings(config));
  state.AutoDrive = 1;
  state.AutoZoneSwitch = 1;
  loop.start();

  station::PromptQuestionBox questions(prompt);
  station::FlightRecorder recorder(config, sondes, state, log, protocol, clock);
  station::TelegramHandOff handOff(config, state, questions);
  recorder.setHooks(station::handOffHooks(handOff));

  auto sleepUntil = [&](uint32_t tick) {
    while (!g_stop && int32_t(clock.tickCount() - tick) < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !g_stop;
  };

  uint32_t next = clock.tickCount();
  if (!plain) {
    station::LaunchDetector detector(config, state, recorder.launchTrace(), clock);
    detector.arm();
    bool released = false;
    while (!released && sleepUntil(next += station::LaunchDetector::kPeriodMs)) {
      released = detector.tick();
    }
    if (released) {
      say("released");
    }
  }
  if (!g_stop) {
    recorder.start();
    say("begun");
    next = clock.tickCount();
    while (sleepUntil(next += config.ProtocolDelay)) {
      recorder.tick();
      if (state.Fix.get().Height > untilKm) {
        break;
      }
    }
    recorder.end();
    say("ended");
  }
  loop.stop();
  link.close();
  // Give started processors a moment to be seen off.
  for (int i = 0; i < 500 && handOff.processorsRunning() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}
