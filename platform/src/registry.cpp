#include "platform/registry.h"

#include "platform/codepage.h"
#include "registry_format.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace platform::registry {
namespace fs = std::filesystem;
using format::Document;
using format::equalsIgnoreCase;

namespace {

std::string readAll(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    return {};
  }
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Document load(Hive hive) {
  return format::parse(readAll(hiveFile(hive)));
}

// Serialises readers and writers of one hive across processes. The lock lives
// on a separate file because the hive file itself is replaced by rename.
class HiveLock {
public:
  HiveLock(Hive hive, bool exclusive) {
    std::error_code ec;
    fs::create_directories(hiveDirectory(), ec);
    const fs::path lockPath = hiveFile(hive).string() + ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0 && !exclusive) {
      return; // a read-only directory still allows reading
    }
    if (fd_ >= 0) {
      while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
      }
    }
  }
  ~HiveLock() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  HiveLock(const HiveLock &) = delete;
  HiveLock &operator=(const HiveLock &) = delete;
  bool held() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

bool writeAtomically(const fs::path &target, const std::string &text) {
  const fs::path tmp = target.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  const int dfd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool keyExists(const Document &doc, const std::string &full) {
  for (const auto &s : doc.sections) {
    if (equalsIgnoreCase(s.path, full)) {
      return true;
    }
    // A parent of a listed key exists even when it has no section of its own.
    if (s.path.size() > full.size() && s.path[full.size()] == '\\' &&
        equalsIgnoreCase(std::string_view(s.path).substr(0, full.size()), full)) {
      return true;
    }
  }
  return false;
}

format::Section *findSection(Document &doc, const std::string &full) {
  for (auto &s : doc.sections) {
    if (equalsIgnoreCase(s.path, full)) {
      return &s;
    }
  }
  return nullptr;
}

} // namespace

fs::path hiveDirectory() {
  if (const char *dir = std::getenv("WINREG_DIR"); dir && *dir) {
    return dir;
  }
  if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    return fs::path(xdg) / "winreg";
  }
  const char *home = std::getenv("HOME");
  return fs::path(home ? home : ".") / ".config" / "winreg";
}

const char *hiveRootName(Hive hive) {
  return hive == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

fs::path hiveFile(Hive hive) {
  return hiveDirectory() / (std::string(hiveRootName(hive)) + ".reg");
}

std::unique_ptr<Key> Key::open(Hive hive, std::string_view path, bool create) {
  while (!path.empty() && path.front() == '\\') {
    path.remove_prefix(1);
  }
  std::string full = hiveRootName(hive);
  if (!path.empty()) {
    full += '\\';
    full += path;
  }
  {
    HiveLock lock(hive, false);
    if (keyExists(load(hive), full)) {
      return std::unique_ptr<Key>(new Key(hive, full));
    }
  }
  if (!create) {
    return nullptr;
  }
  HiveLock lock(hive, true);
  if (!lock.held()) {
    return nullptr;
  }
  Document doc = load(hive);
  if (!keyExists(doc, full)) {
    doc.sections.push_back(format::Section{full, {}});
    if (!writeAtomically(hiveFile(hive), format::serialize(doc))) {
      return nullptr;
    }
  }
  return std::unique_ptr<Key>(new Key(hive, full));
}

std::optional<Value> Key::query(std::string_view name, std::size_t bufferSize) const {
  HiveLock lock(hive_, false);
  Document doc = load(hive_);
  const format::Section *section = findSection(doc, fullPath_);
  if (!section) {
    return std::nullopt;
  }
  for (const auto &nv : section->values) {
    if (equalsIgnoreCase(nv.name, name)) {
      if (nv.value.data.size() > bufferSize) {
        return std::nullopt;
      }
      return nv.value;
    }
  }
  return std::nullopt;
}

std::optional<uint32_t> Key::queryDword(std::string_view name) const {
  auto v = query(name, 4);
  if (!v) {
    return std::nullopt;
  }
  uint32_t r = 0;
  for (std::size_t i = 0; i < v->data.size(); ++i) {
    r |= static_cast<uint32_t>(v->data[i]) << (8 * i);
  }
  return r;
}

std::optional<std::string> Key::queryString(std::string_view name, std::size_t bufferSize) const {
  auto v = query(name, bufferSize);
  if (!v) {
    return std::nullopt;
  }
  std::string ansi(v->data.begin(), v->data.end());
  if (const auto nul = ansi.find('\0'); nul != std::string::npos) {
    ansi.resize(nul);
  }
  return cp1251ToUtf8(ansi);
}

bool Key::set(std::string_view name, const Value &value) {
  HiveLock lock(hive_, true);
  if (!lock.held()) {
    return false;
  }
  Document doc = load(hive_);
  format::Section *section = findSection(doc, fullPath_);
  if (!section) {
    if (!keyExists(doc, fullPath_)) {
      return false; // deleted behind our back
    }
    doc.sections.push_back(format::Section{fullPath_, {}});
    section = &doc.sections.back();
  }
  bool replaced = false;
  for (auto &nv : section->values) {
    if (equalsIgnoreCase(nv.name, name)) {
      nv.value = value;
      replaced = true;
      break;
    }
  }
  if (!replaced) {
    section->values.push_back(format::NamedValue{std::string(name), value});
  }
  return writeAtomically(hiveFile(hive_), format::serialize(doc));
}

bool Key::setDword(std::string_view name, uint32_t v) {
  return set(name, Value{kDword,
                         {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)}});
}

bool Key::setString(std::string_view name, std::string_view utf8) {
  const std::string ansi = utf8ToCp1251(utf8);
  Value v{kString, std::vector<uint8_t>(ansi.begin(), ansi.end())};
  v.data.push_back(0);
  return set(name, v);
}

} // namespace platform::registry
