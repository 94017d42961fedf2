#include "telegrams/archive_file.h"

#include "platform/textfile.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace zuf {

void writeArchiveLines(const std::string &fileName, const std::vector<std::string> &lines) {
  std::string text;
  for (const auto &line : lines) {
    text += line;
    text += '\n';
  }
  writeArchiveBytes(fileName, platform::toTextFileForm(text));
}

void writeArchiveBytes(const std::string &fileName, const std::string &bytes) {
  namespace fs = std::filesystem;
  const std::string temporary = fileName + "." + std::to_string(::getpid()) + ".tmp";
  bool written = false;
  {
    platform::TextFileWriter out;
    written = out.open(temporary, platform::OpenMode::Truncate) && out.writeRaw(bytes);
  }
  std::error_code ec;
  if (written) {
    fs::rename(temporary, fileName, ec);
  }
  if (!written || ec) {
    fs::remove(temporary, ec);
    throw ArchiveWriteError(fileName);
  }
}

bool archiveReadable(const std::string &fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) {
    return false;
  }
  std::ifstream in(fileName, std::ios::binary);
  return static_cast<bool>(in);
}

} // namespace zuf
