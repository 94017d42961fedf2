/*
 * Keeps one telegram per file named by the base and a key, replacing it whole on save and
 * appending its lines to the caller's on load.
 */
#include "telegrams/archive_file.h"
#include "telegrams/telegramm_archiver.h"

#include "platform/textfile.h"

namespace zuf {

SimpleTelegrammArchiver::SimpleTelegrammArchiver(const std::string &base, const TelegrammCreator &creator)
    : SimpleTelegrammArchiver(base, creator.getArchiveKey()) {}

SimpleTelegrammArchiver::SimpleTelegrammArchiver(const std::string &base, const std::string &key)
    : fileName_(base + "." + key) {}

void SimpleTelegrammArchiver::save(const std::vector<std::string> &lines) {
  writeArchiveLines(fileName_, lines);
}

bool SimpleTelegrammArchiver::readLines(std::vector<std::string> &lines) const {
  // A folder or a file that cannot be opened is refused before any read; lines changes only when
  // both checks pass.
  if (!archiveReadable(fileName_)) {
    return false;
  }
  auto stored = platform::readTextLines(fileName_);
  if (!stored) {
    return false;
  }
  lines = std::move(*stored);
  return true;
}

bool SimpleTelegrammArchiver::load(std::vector<std::string> &lines) {
  std::vector<std::string> stored;
  if (!readLines(stored)) {
    return false;
  }
  lines.insert(lines.end(), stored.begin(), stored.end());
  return true;
}

bool SimpleTelegrammArchiver::exists() {
  // Only readability is checked, so an empty file still counts as present.
  return archiveReadable(fileName_);
}

} // namespace zuf
