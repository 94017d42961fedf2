#pragma once
#include <filesystem>
#include <string>

namespace platform {
// Removes the regular files directly inside dir (not subdirectories, not what
// symbolic links point to). Returns how many were removed; a missing
// directory removes nothing. Never throws: a directory that cannot be read
// and a file that cannot be removed are told in *error (the first of them),
// and the rest is still tried.
int removeRegularFiles(const std::filesystem::path &dir, std::string *error = nullptr);
} // namespace platform
