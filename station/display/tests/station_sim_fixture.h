#pragma once
// The parameter screen on a running station: the radar complex model behind
// the serial link in the test's own process, the acquisition loop and its
// relay, so that clicks travel to the model as the station's bytes and its
// answers come back to the windows the way they do in the station. The
// station clock moves by hand: whenever the event loop is idle the fixture
// moves it by one phase, runs the loop's phase and pumps the runtime, so a
// test waits for what happens, never for time to pass.
#include "acquisition_events.h"
#include "display_fixture.h"
#include "parameter_wnd.h"
#include "platform/prompt.h"
#include "runtime/station_runtime.h"
#include "runtime_driver.h"
#include "station/operator_protocol.h"
#include "station/question_box.h"
#include "station/station_clock.h"
#include "station/station_services.h"
#include "station_images.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/sonde_catalogue.h"
#include "testing/in_process_radar.h"
#include "testing/manual_station_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Runs the event loop until `done` or the ceiling; the ceilings are generous
// so that a loaded machine only makes a test slower.
inline bool pumpUntil(const std::function<bool()> &done,
                      std::chrono::milliseconds ceiling = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + ceiling;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Counts the requests the model has seen that begin with `bytes`
// ("41 04 06 82", hex as the simulator's trace writes it).
inline int requestsSeen(const InProcessRadar &radar, const std::string &bytes) {
  return radar.requestsSeen(bytes);
}

inline double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The relay, noting on the acquisition thread when each cycle ends, so that
// a test can tell which readings a shown value can stem from.
class TimedRelay : public station::AcquisitionEvents {
public:
  // When a cycle ends, in seconds of this clock.
  std::function<double()> now = monotonicSeconds;
  void phaseDone(int phase) override {
    if (phase == 3) {
      std::lock_guard lock(mutex_);
      ends_.push_back(now());
    }
    AcquisitionEvents::phaseDone(phase);
  }
  std::vector<double> cycleEnds() const {
    std::lock_guard lock(mutex_);
    return ends_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<double> ends_;
};

class StationOnSim {
public:
  explicit StationOnSim(std::vector<std::string> simOptions) : loop_(objects.link, objects.state, relay_) {
    std::string error;
    radar_ = InProcessRadar::fromSimOptions(simOptions, clock_.seconds(), error);
    EXPECT_TRUE(radar_) << error;
    images_.load();
    relay_.now = [this] { return seconds(); };
    // The flip-over pause passes on the clock at once.
    loop_.setStepped(true, [this](std::chrono::milliseconds d) { clock_.advance(uint64_t(d.count())); });
    beat_.setInterval(0);
    QObject::connect(&beat_, &QTimer::timeout, [this] { advance(stepMs_); });
  }
  ~StationOnSim() { stop(); }

  // Opens the link, starts the acquisition (the check-up) and shows the
  // screen switched on with its tabs. Configure objects.config first.
  // A phase every loopDelayMs of station time.
  void start(uint32_t loopDelayMs = 5) {
    ASSERT_TRUE(radar_);
    ASSERT_EQ(objects.link.open(radar_->transport()), telemetry::kLinkOk);
    wnd = std::make_unique<station::CParameterWnd>(images_, objects.context(), nullptr);
    wnd->resize(1079, 900);
    wnd->connectAcquisition(relay_);
    wnd->show();
    wnd->enableValues(true);
    wnd->enableTabs(true);
    telemetry::AcquisitionSettings settings;
    settings.LoopDelay = loopDelayMs;
    settings.DistanceShift = 0; // the simulator's range finder has no offset
    settings.ReceiverType = objects.config->ReceiverType;
    settings.DeviationSenderFreq = objects.config->DeviationSenderFreq;
    settings.ArchiveFileDir = objects.dir.path().string();
    loop_.setSettings(settings);
    // The runtime keeps the screen's clocks and the minute trail.
    objects.state.setTickSource([this] { return clock_.tickCount(); });
    objects.state.setCalendarSource([this] { return clock_.now(); });
    sondes_ = std::make_unique<station::CRuzSondes>(std::vector<std::string>{}, objects.log);
    protocol_ = std::make_unique<station::OperatorProtocol>(objects.log);
    services_ = std::make_unique<station::StationServices>(
        station::StationServices{*objects.config, objects.log, *sondes_, objects.link, objects.state, &loop_,
                                 *protocol_, prompt_, clock_, nullptr});
    questions_ = std::make_unique<station::PromptQuestionBox>(prompt_);
    runtime_ = std::make_unique<station::StationRuntime>(*services_, *questions_, relay_);
    driver_ = std::make_unique<station::RuntimeDriver>(*runtime_, clock_);
    runtime_->setValuesShown(true);
    ASSERT_TRUE(loop_.start());
    stepMs_ = std::max<uint32_t>(loopDelayMs, 1);
    beat_.start();
  }
  void stop() {
    beat_.stop();
    loop_.stop();
    driver_.reset();
    runtime_.reset();
    objects.link.close();
  }

  QString field(const char *name) const { return wnd->findChild<QLineEdit *>(name)->text(); }
  InProcessRadar &sim() { return *radar_; }
  telemetry::AcquisitionLoop &loop() { return loop_; }
  std::vector<double> cycleEnds() const { return relay_.cycleEnds(); }
  // Station seconds since the start.
  double seconds() const { return double(clock_.elapsedMs()) / 1000.0; }
  // Station time passes by `ms`, a phase at a time, the windows drawing
  // what each phase brought; nothing sleeps.
  void run(uint32_t ms) {
    beat_.stop();
    for (uint32_t done = 0; done < ms; done += stepMs_) {
      advance(stepMs_);
      QCoreApplication::processEvents();
    }
    beat_.start();
  }
  // The station moves on by `ms`: the loop's next phase and the runtime's timers.
  void advance(uint32_t ms) {
    clock_.advance(ms);
    if (loop_.running()) {
      loop_.step();
    }
    if (runtime_) {
      runtime_->pump();
    }
  }

  StationObjects objects;
  std::unique_ptr<station::CParameterWnd> wnd;

private:
  ManualStationClock clock_;
  QTimer beat_;
  uint32_t stepMs_ = 5;
  std::unique_ptr<InProcessRadar> radar_;
  TimedRelay relay_;
  telemetry::AcquisitionLoop loop_;
  station::StationImages images_;
  std::unique_ptr<station::CRuzSondes> sondes_;
  std::unique_ptr<station::OperatorProtocol> protocol_;
  platform::ScriptedPrompt prompt_;
  std::unique_ptr<station::StationServices> services_;
  std::unique_ptr<station::PromptQuestionBox> questions_;
  std::unique_ptr<station::StationRuntime> runtime_;
  std::unique_ptr<station::RuntimeDriver> driver_;
};
