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

namespace format {
struct Document;
}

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
  // The hive file is parsed once and read again only when it has changed, so
  // a configuration of many values costs one parse.
  std::optional<Value> query(std::string_view name, std::size_t bufferSize) const;
  // A REG_DWORD of four bytes. Any other type is absent too, and sets
  // *wrongType: its bytes are no number (the text "0.1" would read as 0.000000).
  std::optional<uint32_t> queryDword(std::string_view name, bool *wrongType = nullptr) const;
  // A REG_SZ or REG_EXPAND_SZ, returned as UTF-8 up to its terminator;
  // bufferSize counts the stored bytes with the terminator. Any other type is
  // absent and sets *wrongType (a DWORD is no path, binary data no text).
  std::optional<std::string> queryString(std::string_view name, std::size_t bufferSize,
                                         bool *wrongType = nullptr) const;

  bool set(std::string_view name, const Value &value);
  bool setDword(std::string_view name, uint32_t value);
  bool setString(std::string_view name, std::string_view utf8);

  const std::string &path() const { return fullPath_; }
  Hive hive() const { return hive_; }

  ~Key();

private:
  // What tells a rewritten hive file from the one parsed.
  struct Stamp {
    bool exists = false;
    uintmax_t device = 0, inode = 0, size = 0;
    int64_t modified = 0, changed = 0; // nanoseconds
    bool operator==(const Stamp &) const = default;
  };

  Key(Hive hive, std::string fullPath);
  // The parsed hive, from the cache while the file is unchanged; nullptr when unreadable.
  const format::Document *document() const;

  Hive hive_;
  std::string fullPath_;
  mutable std::unique_ptr<format::Document> cache_;
  mutable Stamp stamp_;
  mutable bool trusted_ = false;
};

} // namespace platform::registry
