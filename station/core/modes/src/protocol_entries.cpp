/*
 * Formats the operator protocol's entries: a local-time stamp from a strftime format, and the
 * pre-flight block. The block has one string per group of lines: ground data, sonde parameters,
 * and the check's deviations with a verdict.
 */
#include "station/protocol_entries.h"

#include "station/station_config.h"
#include "station/strformat.h"

#include <cmath>

namespace station {

std::string protocolStamp(const char *format, std::time_t when) {
  std::tm local{};
  // The stamp uses the process's local time zone.
  localtime_r(&when, &local);
  return strftimeString(format, local);
}

std::vector<std::string> preFlightBlock(const StationConfig &c, const std::string &sondeName, int sondeType,
                                        double dT, double dU, std::time_t when) {
  // The stored values are floats; they are widened so that every number goes to the formatter as a
  // double.
  auto d = [](float v) { return static_cast<double>(v); };
  std::vector<std::string> out;
  out.push_back(protocolStamp("\n* Предполетная проверка радиозонда прошла: %d/%m/%Y %H:%M\n", when));
  out.push_back(strprintf("\tНаземные данные\nT0 = %.1f\tP0 = %.1f\tV = %.0f\n", d(c.RecentGroundTemp),
                          d(c.RecentGroundPres), d(c.RecentGroundWS)));
  out.push_back(strprintf("U0 = %.1f\t\t\tAV = %.0f\n", d(c.RecentGroundHumy), d(c.RecentGroundWD)));
  out.push_back(strprintf("\tРадиозонд: %s\tN %s\n", sondeName.c_str(), c.RecentSondeNumber.c_str()));
  out.push_back(strprintf("R01 = %.3f\tR02 = %.3f\n", d(c.RecentParmR01), d(c.RecentParmR02)));
  out.push_back(
      strprintf("A = %.5f\tB = %.1f\tC = %.2f\n", d(c.RecentParmA), d(c.RecentParmB), d(c.RecentParmC)));
  // Type 1 prints four coefficients, K, N, M and M1, in exponent form under the labels A0 to A3.
  // Any other type prints three of them in fixed point.
  if (sondeType == 1) {
    out.push_back(strprintf("A0 = %.2e\tA1 = %.2e\tA2 = %.2e\tA3 = %.2e\n", d(c.RecentParmK),
                            d(c.RecentParmN), d(c.RecentParmM), d(c.RecentParmM1)));
  } else {
    out.push_back(
        strprintf("K = %.1f\tN = %.2f\tM = %.3f\n", d(c.RecentParmK), d(c.RecentParmN), d(c.RecentParmM)));
  }
  out.push_back("\tРезультаты проверки\n");
  const double t0 = d(c.RecentGroundTemp);
  const double u0 = d(c.RecentGroundHumy);
  // The measured value is the ground value minus the deviation: 18.4 - 1.9 gives 16.5.
  out.push_back(strprintf("T0 = %.1f\tT = %.1f\tdT = %.1f\n", t0, t0 - dT, dT));
  out.push_back(strprintf("U0 = %.1f\tU = %.1f\tdU = %.1f\n", u0, u0 - dU, dU));
  // The protocol's own temperature limit is 2 degrees (the dialog's is 1.8).
  out.push_back(std::fabs(dT) < 2.0 && std::fabs(dU) < 15.0 ? "Зонд исправен\n"
                                                            : "Зонд НЕИСПРАВЕН. Зондирование невозможно\n");
  // The last string is the verdict. Both deviations must be strictly below their limits, so a dU
  // of exactly 15 reads as faulty.
  return out;
}

} // namespace station
