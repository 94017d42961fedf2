#pragma once
// Command-line options of radar-server-sim.
#include "flightmodel/flightmodel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace serversim {

struct ServerSimOptions {
  uint16_t port = 5050;
  int kind = 0;      // sonde Type: 0 and 1 frequency messages, 2 value messages
  double rate = 1.0; // frames per second
  flightmodel::Calibration calibration;
  std::optional<flightmodel::AtmosphereKind> flight;
  double speed = 1.0;
  double launchAfter = 0.0;
  double listenAfter = 0.0;
  std::optional<double> exitAfter;
  double noTerminator = 0.0; // probabilities of the faults
  double shortMessages = 0.0;
  double garbage = 0.0;
  uint64_t seed = 1;
  std::string tracePath;
  std::optional<pid_t> parent; // end when this process, our parent, goes
};

extern const char *const kServerSimUsage;

// Fills options from the arguments (without the program name). False with
// the reason in error for an unknown option or a bad value.
bool parseServerSimOptions(const std::vector<std::string> &args, ServerSimOptions &options,
                           std::string &error);

} // namespace serversim
