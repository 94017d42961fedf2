// The hive file reader must take any bytes. What it writes back must read as
// the same keys and values, must be written the same way again, and a value
// set in between must change that value and nothing else.
#include "../platform/src/registry_format.h"
#include "platform/readfile.h"
#include "reader_limits.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::vector<std::string> keyPaths(const platform::registry::format::Document &doc) {
  std::vector<std::string> paths;
  for (const auto &s : doc.sections) {
    if (s.understood) {
      paths.push_back(s.path);
    }
  }
  return paths;
}

} // namespace

// Inputs as large as the reader takes (a hive, or each flight file).
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  return fuzzing::upToReaderLimit(argc, argv, platform::kMaxInputFileSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  namespace f = platform::registry::format;
  namespace r = platform::registry;
  const f::Document doc = f::parse(std::string_view(reinterpret_cast<const char *>(data), size));
  const std::string written = f::serialize(doc);
  const f::Document again = f::parse(written);
  if (f::serialize(again) != written || keyPaths(again) != keyPaths(doc)) {
    std::abort();
  }
  for (const std::string &path : keyPaths(doc)) {
    if (again.values(path) != doc.values(path)) {
      std::abort();
    }
  }
  // One value set: it reads back, every other stays as it was.
  const std::vector<std::string> paths = keyPaths(doc);
  const std::string target = paths.empty() ? std::string("HKEY_LOCAL_MACHINE\\New") : paths.back();
  f::Document changed = again;
  const r::Value v{r::kDword, {1, 2, 3, 4}};
  changed.set(target, "FuzzValue", v);
  const f::Document reread = f::parse(f::serialize(changed));
  const r::Value *got = reread.find(target, "FuzzValue");
  if (!got || !(*got == v)) {
    std::abort();
  }
  for (const std::string &path : keyPaths(doc)) {
    auto before = doc.values(path);
    auto after = reread.values(path);
    if (f::equalsIgnoreCase(path, target)) {
      std::erase_if(before, [](const auto &nv) { return f::equalsIgnoreCase(nv.first, "FuzzValue"); });
      std::erase_if(after, [](const auto &nv) { return f::equalsIgnoreCase(nv.first, "FuzzValue"); });
    }
    if (before != after) {
      std::abort();
    }
  }
  return 0;
}
