#pragma once
// The KN-4 archive: parts A, B, C and D in one file, so that parts C and D of
// a flight can be stored after its parts A and B and the other way round.
// A line holding "=" or "-" ends a part; a file begun with parts C and D
// starts with two lines "=" standing for the missing parts A and B.
#include "telegrams/kn4_telegramm_creator.h"
#include "telegrams/telegramm_archiver.h"

namespace zuf {

class KN4TelegrammArchiver : public SimpleTelegrammArchiver {
public:
  // kind as the KN-4 creator's: 1 parts A and B, 2 parts C and D, 3 (and any
  // other value) all four.
  KN4TelegrammArchiver(const std::string &base, int kind);
  // The kind of the creator whose telegram it stores.
  KN4TelegrammArchiver(const std::string &base, const KN4TelegrammCreator &creator);

  void save(const std::vector<std::string> &lines) override;
  bool load(std::vector<std::string> &lines) override;
  bool exists() override;

  int kind() const { return kind_; }

  static bool isTerminator(const std::string &line);

private:
  // The stored lines of parts A and B (lower) or C and D (upper).
  static std::vector<std::string> partsOf(const std::vector<std::string> &stored, bool upper);

  int kind_;
};

} // namespace zuf
