#pragma once
// Archives of accepted telegrams, stored next to the flight's record files as
// CP1251 text with CRLF line ends, so that a later run for the same flight and
// the archive viewer find them.
#include "telegrams/telegramm_creator.h"

#include <string>
#include <vector>

namespace zuf {

class TelegrammArchiver {
public:
  virtual ~TelegrammArchiver() = default;
  // Stores the telegram's lines, replacing what was stored. Raises
  // ArchiveWriteError when the file cannot be written; the stored file is then
  // left as it was.
  virtual void save(const std::vector<std::string> &lines) = 0;
  // Appends the stored telegram's lines; true when it delivered something.
  virtual bool load(std::vector<std::string> &lines) = 0;
  // True when a stored telegram for this flight and this archiver is present.
  virtual bool exists() = 0;
};

// One telegram per file: base + "." + the creator's archive key.
class SimpleTelegrammArchiver : public TelegrammArchiver {
public:
  SimpleTelegrammArchiver(const std::string &base, const TelegrammCreator &creator);

  void save(const std::vector<std::string> &lines) override;
  bool load(std::vector<std::string> &lines) override;
  bool exists() override;

  const std::string &fileName() const { return fileName_; }

protected:
  SimpleTelegrammArchiver(const std::string &base, const std::string &key);
  // The stored lines, or false when the file cannot be read.
  bool readLines(std::vector<std::string> &lines) const;

private:
  std::string fileName_;
};

} // namespace zuf
