// flight-sim: writes one simulated sounding as the station's flight recorder does.
#include "record_writer.h"

#include <iostream>

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return flightsim::runFlightSim(args, std::cout, std::cerr);
}
