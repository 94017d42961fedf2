#pragma once
#include <filesystem>

namespace platform {
// Removes the regular files directly inside dir (not subdirectories, not what
// symbolic links point to). Returns how many were removed; a missing
// directory removes nothing.
int removeRegularFiles(const std::filesystem::path &dir);
} // namespace platform
