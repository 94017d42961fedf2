#pragma once
// The interface of every telegram creator and of the text sink they write into.
#include <string>
#include <string_view>
#include <vector>

namespace zuf {

class DataOutServer {
public:
  virtual ~DataOutServer() = default;
  // Appends to the current line (starting one when there is none yet).
  virtual DataOutServer &writeText(std::string_view text) = 0;
  // Starts a new, empty line.
  virtual DataOutServer &newLine() = 0;
};

class TelegrammCreator {
public:
  virtual ~TelegrammCreator() = default;
  virtual void createTelegramm(DataOutServer &sink) = 0;
  // Display name of the telegram kind.
  virtual std::string getTelegrammName() const = 0;
  // Names the kind's archive file next to the flight files.
  virtual std::string getArchiveKey() const = 0;
};

} // namespace zuf
