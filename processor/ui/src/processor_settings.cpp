/*
 * Reads and writes the processor's settings in a key under the current user's hive: two teletype
 * choices stored as small numbers, and the texts of the four KN-4 part headers. Every call opens
 * the key afresh. A key that cannot be opened gives defaults when reading and false when writing.
 */
#include "ui/processor_settings.h"

namespace zuf {
namespace {
using platform::registry::Hive;
using platform::registry::Key;

constexpr std::size_t kHeaderBuffer = 64 * 1024;

int index(const Key *key, std::string_view name, int fallback) {
  if (!key) {
    return fallback;
  }
  const auto v = key->queryDword(name);
  // Only 0 or 1 is taken as stored, so a stored 1 gives 1, while a missing value or a 2 gives the
  // fallback.
  return v && *v <= 1 ? static_cast<int>(*v) : fallback;
}

} // namespace

std::string processorKeyPath() {
  // The path is simply the root and sub-path joined, with no separator added here.
  return std::string(kProcessorKeyRoot) + std::string(kProcessorKeySub);
}

std::unique_ptr<Key> openProcessorKey() {
  return Key::open(Hive::CurrentUser, processorKeyPath(), true);
}

TeletypeSettings loadTeletypeSettings() {
  const auto key = openProcessorKey();
  const TeletypeSettings fallback;
  // Each value falls back on its own, so a valid port with a bad rate keeps the port.
  return {index(key.get(), "TeletypeComPortNumber", fallback.port),
          index(key.get(), "TeletypeComPortBitRate", fallback.rate)};
}

bool storeTeletypeSettings(const TeletypeSettings &s) {
  const auto key = openProcessorKey();
  // The rate is written only if the key opened and the port write succeeded.
  return key && key->setDword("TeletypeComPortNumber", static_cast<uint32_t>(s.port)) &&
         key->setDword("TeletypeComPortBitRate", static_cast<uint32_t>(s.rate));
}

std::string headerValueName(int part) {
  // Part 0 gives "KN4PartAHeaderEdit", part 3 gives "KN4PartDHeaderEdit".
  return std::string("KN4Part") + static_cast<char>('A' + part) + "HeaderEdit";
}

std::string loadHeaderText(int part) {
  const auto key = openProcessorKey();
  if (!key) {
    return {};
  }
  // The value is asked for with a 64 KiB buffer size, and a missing value gives an empty string.
  return key->queryString(headerValueName(part), kHeaderBuffer).value_or(std::string());
}

bool storeHeaderText(int part, std::string_view text) {
  const auto key = openProcessorKey();
  if (!key) {
    return false;
  }
  // The hive writer keeps line ends (it switches to the hex form by itself).
  return key->setString(headerValueName(part), text);
}

} // namespace zuf
