#pragma once
// The link to the radar server: the outside program of the selected sonde
// kind, started by the station and read over local TCP. Its messages feed
// telemetry channel 1 and the calibration.
//
// Connecting and reading run on the link's own thread, so the schedule of
// one attempt and up to ten more a second apart never holds up the owner's
// thread (the recording timer keeps running while the server restarts). What
// the thread learns is queued; the owner's thread takes it in dispatch(),
// where every log line is written and every message applied. The notifier
// tells the owner that dispatch() has work; it is called on the link's thread
// and must only hand the call over (a queued call into the event loop).
#include "station/server_channel.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace station {

class StationConfig;
class CRuzSondes;
class WorkLog;

struct RadarServerOptions {
  std::string host = "localhost";
  uint16_t port = 5050;
  int retries = 10; // attempts after the first
  std::chrono::milliseconds retryInterval{1000};
};

class RadarServerLink {
public:
  enum class State {
    NoLink,       // AeroProcessorType is not 2: nothing is started
    Idle,         // not started yet
    Connecting,   // the first connection is being made
    Connected,    //
    Reconnecting, // the server was restarted after the connection dropped
    Down,         // reconnecting failed; stays down until the program restarts
    Failed,       // the first connection failed
    Stopped,
  };
  enum class StartOutcome {
    Ready,   // the panel may be created at once
    Pending, // the started handler will tell
  };

  RadarServerLink(StationConfig &config, const CRuzSondes &sondes, telemetry::MeasurementState &state,
                  WorkLog &log, RadarServerOptions options = {});
  ~RadarServerLink();
  RadarServerLink(const RadarServerLink &) = delete;
  RadarServerLink &operator=(const RadarServerLink &) = delete;

  void setNotifier(std::function<void()> notifier);
  // Called at the end of a dispatch() once the first connection is made
  // (true) or given up (false). It may destroy the link.
  void setStartedHandler(std::function<void(bool)> handler);

  // Starts the server of the selected sonde kind and begins connecting.
  StartOutcome start();
  // Takes what the link's thread has queued: connection outcomes, frames,
  // a dropped connection (which restarts the server and reconnects).
  void dispatch();
  // Ends the current server (the operator chose another sonde kind); the
  // dropped connection that follows brings up the new kind's server.
  void terminateServer();
  // The same, leaving the wait for the server's end to the caller (who must
  // end the process returned); the link forgets it.
  std::optional<pid_t> releaseServer();
  // Ends the server and the connection for good (the panel goes away).
  void stop();

  State state() const { return state_; }
  ServerDataAges &ages() { return ages_; }
  // The recording timer's staleness step for channel 1.
  void advanceAges(uint32_t elapsedMs);
  // Attempts the last finished connection schedule took (1 = at once).
  int lastAttempts() const { return lastAttempts_; }
  std::optional<pid_t> serverPid() const { return server_; }

private:
  struct Event {
    enum class Type { Connected, Failed, Frame, Lost } type;
    int attempts = 0;
    std::array<uint8_t, 128> frame{};
  };

  bool loadServer(bool reload);
  void reapServers();
  void handle(const Event &event, std::optional<bool> &started);
  void requestConnect();
  void post(Event event);
  void run();
  int connectOnce();
  bool readFrames(int fd);
  bool waitRetry();

  StationConfig &config_;
  const CRuzSondes &sondes_;
  telemetry::MeasurementState &measurements_;
  WorkLog &log_;
  RadarServerOptions options_;
  ServerDataAges ages_;
  State state_ = State::Idle;
  int lastAttempts_ = 0;
  std::optional<pid_t> server_;
  std::vector<pid_t> replaced_; // earlier servers, reaped when they end
  std::function<void(bool)> started_;

  // Shared with the link's thread.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> notifier_;
  std::deque<Event> events_;
  bool connectRequested_ = false;
  bool stopping_ = false;
  int wakePipe_[2] = {-1, -1};
  std::thread thread_;
};

} // namespace station
