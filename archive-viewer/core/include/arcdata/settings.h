#pragma once
// The viewer's own settings, in "<program>.CFG" beside the program.
#include "arcdata/ini_file.h"

#include <filesystem>
#include <optional>
#include <string>

namespace arcdata {

struct ViewerSettings {
  int fileType = 1; // filter of the open dialog chosen last, 1..4
  bool smoothing = true;
  int smoothingInterval = 60; // s, always 0..599
  bool periodRequest = false;
};

ViewerSettings readSettings(const IniFile &ini);
// Writes what the operator can change: the file type and the two menu switches.
void writeSettings(IniFile &ini, const ViewerSettings &settings);

struct SettingsLocation {
  std::filesystem::path readFrom;
  std::filesystem::path writeTo;
};

// Beside the program when its folder is writable and not under /usr (where the
// packages install it); otherwise written to
// `configHome` (XDG_CONFIG_HOME, else ~/.config), read from there once it
// exists and until then from beside the program.
SettingsLocation locateSettings(const std::filesystem::path &program,
                                const std::optional<std::filesystem::path> &configHome);

} // namespace arcdata
