#include "platform/registry.h"

#include "platform/codepage.h"
#include "platform/durable_file.h"
#include "platform/readfile.h"
#include "registry_format.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::registry {
namespace fs = std::filesystem;
using format::Document;

namespace {

// The hive as it stands; a missing file is an empty hive. Empty when the file
// exists but cannot be read: such a hive must never be written over.
std::optional<Document> load(Hive hive) {
  const FileRead file = readWholeFile(hiveFile(hive));
  if (file.status == FileRead::Status::Missing) {
    return format::parse({});
  }
  if (!file) {
    return std::nullopt;
  }
  return format::parse(file.bytes);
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
  return replaceFileDurably(target, text);
}

} // namespace

Key::Key(Hive hive, std::string fullPath) : hive_(hive), fullPath_(std::move(fullPath)) {}

Key::~Key() = default;

const format::Document *Key::document() const {
  timespec clock{};
  ::clock_gettime(CLOCK_REALTIME, &clock);
  const int64_t parsedAt = static_cast<int64_t>(clock.tv_sec) * 1000000000 + clock.tv_nsec;
  Stamp now;
  struct stat st {};
  if (::stat(hiveFile(hive_).c_str(), &st) == 0) {
    now.exists = true;
    now.device = st.st_dev;
    now.inode = st.st_ino;
    now.size = static_cast<uintmax_t>(st.st_size);
    now.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    now.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  }
  if (cache_ && trusted_ && now == stamp_) {
    return cache_.get();
  }
  cache_.reset();
  auto doc = load(hive_);
  if (!doc) {
    return nullptr;
  }
  cache_ = std::make_unique<Document>(std::move(*doc));
  stamp_ = now;
  // File times move in steps of a clock tick: a file changed in place within
  // the tick of its parse could keep its stamp, so such a parse is not reused.
  constexpr int64_t kTick = 100'000'000;
  trusted_ = parsedAt - now.modified > kTick && parsedAt - now.changed > kTick;
  return cache_.get();
}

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
    // The parse that finds the key is the one its queries use.
    std::unique_ptr<Key> key(new Key(hive, full));
    HiveLock lock(hive, false);
    const Document *doc = key->document();
    if (!doc) {
      return nullptr;
    }
    if (doc->hasKey(full)) {
      return key;
    }
  }
  if (!create) {
    return nullptr;
  }
  HiveLock lock(hive, true);
  if (!lock.held()) {
    return nullptr;
  }
  auto doc = load(hive);
  if (!doc) {
    return nullptr;
  }
  if (!doc->hasKey(full)) {
    doc->addKey(full);
    if (!writeAtomically(hiveFile(hive), format::serialize(*doc))) {
      return nullptr;
    }
  }
  return std::unique_ptr<Key>(new Key(hive, full));
}

std::optional<Value> Key::query(std::string_view name, std::size_t bufferSize) const {
  HiveLock lock(hive_, false);
  const Document *doc = document();
  if (!doc) {
    return std::nullopt;
  }
  const Value *value = doc->find(fullPath_, name);
  if (!value || value->data.size() > bufferSize) {
    return std::nullopt;
  }
  return *value;
}

std::optional<uint32_t> Key::queryDword(std::string_view name, bool *wrongType) const {
  auto v = query(name, std::numeric_limits<std::size_t>::max());
  if (!v) {
    return std::nullopt;
  }
  if (v->type != kDword || v->data.size() != 4) {
    if (wrongType) {
      *wrongType = true;
    }
    return std::nullopt;
  }
  uint32_t r = 0;
  for (std::size_t i = 0; i < v->data.size(); ++i) {
    r |= static_cast<uint32_t>(v->data[i]) << (8 * i);
  }
  return r;
}

std::optional<std::string> Key::queryString(std::string_view name, std::size_t bufferSize,
                                            bool *wrongType) const {
  auto v = query(name, std::numeric_limits<std::size_t>::max());
  if (!v) {
    return std::nullopt;
  }
  if (v->type != kString && v->type != kExpandString) {
    if (wrongType) {
      *wrongType = true;
    }
    return std::nullopt;
  }
  if (v->data.size() > bufferSize) {
    return std::nullopt; // the caller's buffer is too small: absent, as the station expects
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
  auto doc = load(hive_);
  if (!doc || !doc->hasKey(fullPath_)) {
    return false; // unreadable, or the key was deleted behind our back
  }
  doc->set(fullPath_, name, value);
  return writeAtomically(hiveFile(hive_), format::serialize(*doc));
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
