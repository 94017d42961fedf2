#include "arcdata/ini_file.h"

#include "platform/durable_file.h"
#include "platform/readfile.h"
#include "platform/textfile.h"

namespace arcdata {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') {
      x = static_cast<char>(x - 32);
    }
    if (y >= 'a' && y <= 'z') {
      y = static_cast<char>(y - 32);
    }
    if (x != y) {
      return false;
    }
  }
  return true;
}

// The section a header line opens, or nullopt for another line.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trimmed(line);
  if (line.size() < 2 || line.front() != '[') {
    return std::nullopt;
  }
  const auto close = line.find(']');
  if (close == std::string_view::npos) {
    return std::nullopt;
  }
  return trimmed(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> keyOf(std::string_view line) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos || trimmed(line).starts_with(';')) {
    return std::nullopt;
  }
  return KeyLine{trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1))};
}

} // namespace

IniFile IniFile::load(const std::filesystem::path &path) {
  const platform::FileRead file = platform::readWholeFile(path);
  if (!file) {
    return {};
  }
  return parse(file.bytes);
}

IniFile IniFile::parse(std::string_view text) {
  IniFile ini;
  ini.lines_ = platform::splitLines(text);
  return ini;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (const std::string &line : lines_) {
    if (const auto s = sectionOf(line)) {
      inSection = sameText(*s, section);
      continue;
    }
    if (inSection) {
      const auto kv = keyOf(line);
      if (kv && sameText(kv->key, key)) {
        return std::string(kv->value);
      }
    }
  }
  return std::nullopt;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string entry = std::string(key) + "=" + std::string(value);
  bool inSection = false;
  std::optional<std::size_t> sectionEnd; // where a new key of the section goes
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (const auto s = sectionOf(lines_[i])) {
      inSection = sameText(*s, section);
      if (inSection) {
        sectionEnd = i + 1;
      }
      continue;
    }
    if (!inSection) {
      continue;
    }
    const auto kv = keyOf(lines_[i]);
    if (kv && sameText(kv->key, key)) {
      lines_[i] = entry;
      return;
    }
    if (!trimmed(lines_[i]).empty()) {
      sectionEnd = i + 1;
    }
  }
  if (sectionEnd) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), entry);
    return;
  }
  if (!lines_.empty() && !trimmed(lines_.back()).empty()) {
    lines_.emplace_back();
  }
  lines_.push_back("[" + std::string(section) + "]");
  lines_.push_back(entry);
}

std::string IniFile::text() const {
  std::string out;
  for (const std::string &line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

bool IniFile::save(const std::filesystem::path &path) const {
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  return platform::replaceFileDurably(path, text());
}

} // namespace arcdata
