#pragma once
// Replacing a whole file so that a crash, a power cut or a full disk leaves
// either the old contents or the new ones, never a mix or an empty file.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Writes bytes to a unique temporary file in the target's directory, syncs
// it, renames it over the target and syncs the directory. The target keeps
// its permission bits; a new one gets the usual 0666 less the umask.
// Temporaries of the same target left behind by a killed run are removed
// first. False (with the reason in *error when given) when the target was
// not replaced; the old file is then untouched.
bool replaceFileDurably(const std::filesystem::path &target, std::string_view bytes,
                        std::string *error = nullptr);

// Copies source over target the same way (source read whole, within the
// input ceiling of readfile.h). False when the source cannot be read or the
// target was not replaced; the old target is then untouched.
bool copyFileDurably(const std::filesystem::path &source, const std::filesystem::path &target,
                     std::string *error = nullptr);

// Removes temporaries of target that no running writer holds; returns how many.
int removeStaleTemporaries(const std::filesystem::path &target);

} // namespace platform
