/*
 * Keeps the lower half (parts A and B) and the upper half (parts C and D) of a KN-4 telegram in
 * one file, telling them apart by counting terminator lines; kinds 1 and 2 merge with and look
 * only at their own half, while kind 3 works on the whole file.
 */
#include "telegrams/kn4_telegramm_archiver.h"

#include "telegrams/archive_file.h"

#include <algorithm>
#include <filesystem>

namespace zuf {

KN4TelegrammArchiver::KN4TelegrammArchiver(const std::string &base, int kind)
    : SimpleTelegrammArchiver(base, std::string("KN4")), kind_(kind == 1 || kind == 2 ? kind : 3) {}

KN4TelegrammArchiver::KN4TelegrammArchiver(const std::string &base, const KN4TelegrammCreator &creator)
    : KN4TelegrammArchiver(base, creator.kind()) {}

bool KN4TelegrammArchiver::isTerminator(const std::string &line) {
  // An '=' or '-' anywhere in the line counts, so a header holding a dash ends a part too.
  return line.find_first_of("=-") != std::string::npos;
}

std::vector<std::string> KN4TelegrammArchiver::partsOf(const std::vector<std::string> &stored, bool upper) {
  std::vector<std::string> out;
  int part = 0; // a terminator line still belongs to the part it ends
  for (const auto &line : stored) {
    if ((part > 1) == upper) {
      out.push_back(line);
    }
    if (isTerminator(line)) {
      ++part;
    }
  }
  return out;
}

void KN4TelegrammArchiver::save(const std::vector<std::string> &lines) {
  std::vector<std::string> stored;
  const bool merge = kind_ != 3 && readLines(stored);
  std::error_code ec;
  if (kind_ != 3 && !merge && std::filesystem::exists(fileName(), ec)) {
    // A stored archive that cannot be read is not replaced: its other parts would be lost.
    throw ArchiveWriteError(fileName());
  }
  if (!merge) {
    std::vector<std::string> out;
    if (kind_ == 2) {
      out = {"=", "="};
    }
    out.insert(out.end(), lines.begin(), lines.end());
    SimpleTelegrammArchiver::save(out);
    return;
  }
  std::vector<std::string> out;
  if (kind_ == 1) {
    // The new A and B come first and the stored C and D follow, so the two "=" placeholders of a
    // file begun with C and D are dropped.
    out = lines;
    const auto upper = partsOf(stored, true);
    out.insert(out.end(), upper.begin(), upper.end());
  } else {
    out = partsOf(stored, false);
    out.insert(out.end(), lines.begin(), lines.end());
  }
  SimpleTelegrammArchiver::save(out);
}

bool KN4TelegrammArchiver::load(std::vector<std::string> &lines) {
  if (kind_ == 3) {
    return SimpleTelegrammArchiver::load(lines);
  }
  std::vector<std::string> stored;
  if (!readLines(stored)) {
    return false;
  }
  const auto parts = partsOf(stored, kind_ == 2);
  lines.insert(lines.end(), parts.begin(), parts.end());
  return !parts.empty();
}

bool KN4TelegrammArchiver::exists() {
  if (kind_ == 3) {
    return SimpleTelegrammArchiver::exists();
  }
  std::vector<std::string> stored;
  if (!readLines(stored)) {
    return false;
  }
  const auto terminators = std::count_if(stored.begin(), stored.end(), isTerminator);
  // The placeholders count as terminators, so kind 1 reports true right after only C and D were
  // saved.
  return kind_ == 1 ? terminators > 1 : terminators == 4;
}

} // namespace zuf
