#include "radarsim/wire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace radarsim {

Bytes frame(const Bytes &data) {
  Bytes out = {0x1B, 0x80};
  for (uint8_t b : data) {
    out.push_back(b);
    if (b == 0x1B) {
      out.push_back(b);
    }
  }
  out.push_back(0x1B);
  out.push_back(0x03);
  unsigned sum = 0;
  for (uint8_t b : out) {
    sum += b;
  }
  out.push_back(uint8_t(sum));
  return out;
}

void RequestAssembler::feed(const uint8_t *p, size_t n) {
  bytes_.insert(bytes_.end(), p, p + n);
}

bool RequestAssembler::next(Request &out) {
  while (true) {
    // Resynchronise on the start marker.
    size_t start = 0;
    while (start + 1 < bytes_.size() && !(bytes_[start] == 0x1B && bytes_[start + 1] == 0x80)) {
      ++start;
    }
    bytes_.erase(bytes_.begin(), bytes_.begin() + std::min(start, bytes_.size() > 0 ? bytes_.size() - 1 : 0));
    if (bytes_.size() < 2) {
      return false;
    }
    Request r;
    unsigned sum = 0x1B + 0x80;
    size_t i = 2;
    bool broken = false;
    while (true) {
      if (i >= bytes_.size()) {
        return false;
      }
      const uint8_t b = bytes_[i++];
      sum += b;
      if (b != 0x1B) {
        r.data.push_back(b);
        continue;
      }
      if (i >= bytes_.size()) {
        return false;
      }
      const uint8_t c = bytes_[i++];
      sum += c;
      if (c == 0x03) {
        break;
      }
      if (c != 0x1B) {
        broken = true;
        break;
      }
      r.data.push_back(0x1B);
    }
    if (broken) {
      // Not a frame after all: drop its start and look for the next one.
      bytes_.erase(bytes_.begin(), bytes_.begin() + 2);
      continue;
    }
    if (i >= bytes_.size()) {
      return false;
    }
    r.checksumOk = bytes_[i] == uint8_t(sum);
    r.wireBytes = i + 1;
    bytes_.erase(bytes_.begin(), bytes_.begin() + i + 1);
    out = std::move(r);
    return true;
  }
}

std::string hexText(const Bytes &bytes) {
  std::string s;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
  }
  if (!s.empty()) {
    s.pop_back();
  }
  return s;
}

bool optionNumbers(const std::string &text, size_t count, std::vector<double> &out) {
  out.clear();
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    char *end = nullptr;
    out.push_back(std::strtod(item.c_str(), &end));
    if (item.empty() || *end != '\0' || !std::isfinite(out.back())) {
      return false;
    }
  }
  return out.size() == count;
}

} // namespace radarsim
