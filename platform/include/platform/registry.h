#pragma once
// The registry stand-in: each hive is a text file in the registry editor's
// export format, in $WINREG_DIR (default $XDG_CONFIG_HOME/winreg).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

enum class Hive { LocalMachine, CurrentUser };

enum ValueType : uint32_t {
  kNone = 0,
  kString = 1,
  kExpandString = 2,
  kBinary = 3,
  kDword = 4,
  kMultiString = 7,
  kQword = 11,
};

// A value as the ANSI interface delivers it: strings are CP1251 bytes with
// their terminator, DWORDs four little-endian bytes, everything else raw.
struct Value {
  uint32_t type = kNone;
  std::vector<uint8_t> data;
  bool operator==(const Value &) const = default;
};

std::filesystem::path hiveDirectory();
std::filesystem::path hiveFile(Hive hive);
const char *hiveRootName(Hive hive);

class Key {
public:
  // Opens "path" below the hive root (a leading backslash is ignored). Without
  // create, a key that is not in the hive file gives nullptr; with create it
  // is added to the file.
  static std::unique_ptr<Key> open(Hive hive, std::string_view path, bool create = false);

  // Absent when the value is missing or its data is larger than bufferSize.
  std::optional<Value> query(std::string_view name, std::size_t bufferSize) const;
  std::optional<uint32_t> queryDword(std::string_view name) const;
  // Returns UTF-8; bufferSize counts the stored bytes with the terminator.
  std::optional<std::string> queryString(std::string_view name, std::size_t bufferSize) const;

  bool set(std::string_view name, const Value &value);
  bool setDword(std::string_view name, uint32_t value);
  bool setString(std::string_view name, std::string_view utf8);

  const std::string &path() const { return fullPath_; }
  Hive hive() const { return hive_; }

private:
  Key(Hive hive, std::string fullPath) : hive_(hive), fullPath_(std::move(fullPath)) {}
  Hive hive_;
  std::string fullPath_;
};

} // namespace platform::registry
