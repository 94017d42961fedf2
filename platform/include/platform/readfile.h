#pragma once
// Reading a whole input file, with a ceiling: no file the programs read is
// anywhere near it, and a bigger one (a wrong file picked, a runaway writer)
// must not exhaust the memory of a running station.
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

inline constexpr std::uintmax_t kMaxInputFileSize = 256ull << 20;

struct FileRead {
  enum class Status { Ok, Missing, TooLarge, Unreadable };
  Status status = Status::Unreadable;
  std::string bytes;
  std::string error; // what went wrong, with the file's name; empty when Ok
  explicit operator bool() const { return status == Status::Ok; }
};

// Missing only when the file does not exist; a directory, a permission or an
// input/output error is Unreadable.
FileRead readWholeFile(const std::filesystem::path &path, std::uintmax_t limit = kMaxInputFileSize);

} // namespace platform
