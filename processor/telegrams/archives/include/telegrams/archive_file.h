#pragma once
// Writing and reading the archive files: CP1251 text, every line ended by CRLF.
#include "engine/exceptions.h"

#include <string>
#include <vector>

namespace zuf {

// An archive file could not be written.
class ArchiveWriteError : public ZufException {
public:
  explicit ArchiveWriteError(const std::string &fileName)
      : ZufException("Unable to write archive file " + fileName) {}
};

// Replaces the file by the lines (UTF-8 inside, CP1251 and CRLF on disk),
// durably and whole: a failed or interrupted write leaves the stored file as it
// was. Raises ArchiveWriteError.
void writeArchiveLines(const std::string &fileName, const std::vector<std::string> &lines);

// Replaces the file by the bytes as they are, the same way.
void writeArchiveBytes(const std::string &fileName, const std::string &bytes);

// True when the file exists as a regular file and can be opened for reading.
bool archiveReadable(const std::string &fileName);

} // namespace zuf
