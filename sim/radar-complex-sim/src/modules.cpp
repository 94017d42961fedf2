#include "radarsim/modules.h"

#include <algorithm>
#include <cctype>

namespace radarsim {

namespace {
struct ModuleName {
  uint8_t address;
  const char *tag;
};
constexpr ModuleName kModules[] = {{153, "MPP"}, {102, "MID"}, {170, "MSP"},
                                   {51, "MTLM"}, {204, "MIU"}, {85, "MAPCH"}};

} // namespace

std::string moduleTag(uint8_t address) {
  for (const auto &m : kModules) {
    if (m.address == address) {
      return m.tag;
    }
  }
  return {};
}

int moduleAddressOf(const std::string &text) {
  std::string up;
  for (char c : text) {
    up += char(std::toupper(static_cast<unsigned char>(c)));
  }
  if (up == "MUPP") {
    up = "MPP";
  }
  for (const auto &m : kModules) {
    if (up == m.tag) {
      return m.address;
    }
  }
  if (!up.empty() &&
      std::all_of(up.begin(), up.end(), [](char c) { return std::isdigit((unsigned char)c); }) &&
      up.size() <= 3) {
    const int v = std::stoi(up);
    if (v >= 0 && v < 6) {
      return kModules[v].address;
    }
    for (const auto &m : kModules) {
      if (m.address == v) {
        return v;
      }
    }
  }
  return -1;
}

} // namespace radarsim
