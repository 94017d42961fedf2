#include "arcdata/settings.h"

#include "line_cursor.h"

#include <cstdlib>
#include <unistd.h>

namespace arcdata {

namespace {

std::optional<long> integerValue(const IniFile &ini, std::string_view section, std::string_view key) {
  const auto text = ini.value(section, key);
  return text ? detail::parseLong(*text) : std::nullopt;
}

// 0/1 as the settings are written, true/false as a person may write them.
bool boolValue(const IniFile &ini, std::string_view section, std::string_view key, bool fallback) {
  const auto text = ini.value(section, key);
  if (!text) {
    return fallback;
  }
  if (const auto n = detail::parseLong(*text)) {
    return *n != 0;
  }
  std::string lower = *text;
  for (char &c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  if (lower == "true") {
    return true;
  }
  if (lower == "false") {
    return false;
  }
  return fallback;
}

bool writableFolder(const std::filesystem::path &folder) {
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

// Installed from the packages, the program sits under /usr, which belongs to
// the package manager even where root could write to it.
bool packageFolder(const std::filesystem::path &folder) {
  return folder.string().rfind("/usr/", 0) == 0;
}

} // namespace

ViewerSettings readSettings(const IniFile &ini) {
  ViewerSettings s;
  const auto type = integerValue(ini, "TYPE", "DEF");
  s.fileType = type && *type >= 1 && *type <= 4 ? static_cast<int>(*type) : 1;
  s.smoothing = boolValue(ini, "OPTIONS", "SmoothVAsc", true);
  if (const auto delay = integerValue(ini, "OPTIONS", "SmoothVAscDelay")) {
    s.smoothingInterval = static_cast<int>(std::labs(*delay % 600));
  }
  s.periodRequest = boolValue(ini, "OPTIONS", "TDRequest", false);
  return s;
}

void writeSettings(IniFile &ini, const ViewerSettings &settings) {
  ini.set("TYPE", "DEF", std::to_string(settings.fileType));
  ini.set("OPTIONS", "SmoothVAsc", settings.smoothing ? "1" : "0");
  ini.set("OPTIONS", "TDRequest", settings.periodRequest ? "1" : "0");
}

SettingsLocation locateSettings(const std::filesystem::path &program,
                                const std::optional<std::filesystem::path> &configHome) {
  std::filesystem::path beside = program;
  beside.replace_extension(".CFG");
  if ((writableFolder(beside.parent_path()) && !packageFolder(beside.parent_path())) || !configHome) {
    return {beside, beside};
  }
  const std::filesystem::path own = *configHome / beside.filename();
  std::error_code ec;
  return {std::filesystem::exists(own, ec) ? own : beside, own};
}

} // namespace arcdata
