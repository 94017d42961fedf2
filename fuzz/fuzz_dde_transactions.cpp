// The local-socket server's transaction reader on any byte stream, cut into
// arbitrary pieces: every transaction it yields is one the stream framed, and
// none is ever larger than the server takes.
#include "platform/dde.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using platform::dde::TransactionReader;
  if (size == 0) {
    return 0;
  }
  // The first byte chooses how the stream arrives: in pieces of 1 to 256 bytes.
  const std::size_t piece = static_cast<std::size_t>(data[0]) + 1;
  const std::string_view stream(reinterpret_cast<const char *>(data) + 1, size - 1);
  TransactionReader reader;
  std::size_t taken = 0; // stream bytes accounted for by complete transactions
  std::string text;
  bool refused = false;
  for (std::size_t at = 0; at < stream.size() && !refused; at += piece) {
    reader.append(stream.substr(at, piece));
    for (;;) {
      const auto status = reader.next(text);
      if (status == TransactionReader::Status::NeedMore) {
        break;
      }
      if (status == TransactionReader::Status::TooLarge) {
        refused = true;
        break;
      }
      if (text.size() > platform::dde::kMaxTransaction || stream.substr(taken + 4, text.size()) != text) {
        std::abort();
      }
      taken += 4 + text.size();
    }
  }
  if (!refused && taken + reader.buffered() != stream.size()) {
    std::abort();
  }
  return 0;
}
