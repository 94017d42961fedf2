#pragma once
// The interface of every telegram creator and the text sink they write into.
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

// Keeps the lines in memory; the edit step takes them from here.
class MemoryDataOutServer : public DataOutServer {
public:
  DataOutServer &writeText(std::string_view text) override;
  DataOutServer &newLine() override;
  const std::vector<std::string> &lines() const { return lines_; }
  // The lines joined by "\n" (convenient for tests and the batch output).
  std::string text() const;

private:
  std::vector<std::string> lines_;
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
