// flight-sim: writes one simulated sounding as the station's flight recorder does.
#include "platform/package_version.h"
#include "record_writer.h"

#include <iostream>

int main(int argc, char **argv) {
  if (platform::printVersionIfAsked(argc, argv, "flight-sim")) {
    return 0;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  return flightsim::runFlightSim(args, std::cout, std::cerr);
}
