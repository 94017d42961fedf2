/*
 * Stores archive text by joining lines, converting them to the platform's text-file form and
 * replacing the file with a durable write, and tests whether a stored archive can be opened.
 */
#include "telegrams/archive_file.h"

#include "platform/durable_file.h"
#include "platform/textfile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace zuf {

void writeArchiveLines(const std::string &fileName, const std::vector<std::string> &lines) {
  std::string text;
  for (const auto &line : lines) {
    text += line;
    text += '\n';
  }
  // Every line, the last one included, ends in a newline before conversion, so an empty line
  // survives as a bare line end.
  writeArchiveBytes(fileName, platform::toTextFileForm(text));
}

void writeArchiveBytes(const std::string &fileName, const std::string &bytes) {
  if (!platform::replaceFileDurably(fileName, bytes)) {
    throw ArchiveWriteError(fileName);
  }
}

bool archiveReadable(const std::string &fileName) {
  std::error_code ec;
  // A folder under the archive's name counts as unreadable.
  if (!std::filesystem::is_regular_file(fileName, ec)) {
    return false;
  }
  std::ifstream in(fileName, std::ios::binary);
  return static_cast<bool>(in);
}

} // namespace zuf
