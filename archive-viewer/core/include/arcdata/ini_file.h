#pragma once
// A Windows-style INI file: sections and keys match without regard to letter
// case, values are trimmed, and writing a value keeps every other line of the
// file as it was.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arcdata {

class IniFile {
public:
  // A missing or unreadable file gives an empty one.
  static IniFile load(const std::filesystem::path &path);
  static IniFile parse(std::string_view text);

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  void set(std::string_view section, std::string_view key, std::string_view value);

  std::string text() const; // lines ended by CR LF
  // Replaces the file through a temporary beside it; false when that fails.
  bool save(const std::filesystem::path &path) const;

private:
  std::vector<std::string> lines_;
};

} // namespace arcdata
