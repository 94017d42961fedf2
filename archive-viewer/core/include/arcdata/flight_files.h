#pragma once
// Names of a flight's files. The operator's choice is upper-cased, as the
// older stations' file system showed it; the files themselves are found by a
// case-insensitive match in their folder, so the station's ".crd" and ".tu"
// belong to a flight chosen as ".CRD" or ".TAE3".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace arcdata {

// The kinds of file the open dialog offers, in its filter order.
enum class FileType { Tae3 = 1, OldTae3 = 2, Raw = 3, Bufr = 4 };

// Latin and Cyrillic letters upper-cased; other characters kept (UTF-8).
std::string upperCased(std::string_view utf8);

// The extension from the last dot of the name (with the dot), or "".
std::string extensionOf(std::string_view name);
// The name with its extension replaced (or added when it has none).
std::string withExtension(std::string_view name, std::string_view extension);
// Everything from the last dot removed.
std::string withoutExtension(std::string_view name);

// The file of `folder` whose name equals `name` ignoring letter case; an exact
// match wins. nullopt when there is none.
std::optional<std::filesystem::path> findFile(const std::filesystem::path &folder, std::string_view name);

// The type a file given on the command line is opened as.
FileType typeForName(std::string_view name);
// The type a name's extension says (".TAE3", ".TAE03", ".TU", ".CRD",
// ".BUFR", any letter case); nullopt for a file the viewer does not open.
std::optional<FileType> knownTypeForName(std::string_view name);
// The types 1 and 2 of the dialog load only tables.
bool isTableName(std::string_view upperName);

// The telegram that belongs to a table: ".KN04" beside ".TAE03", else ".KN4".
std::string telegramNameFor(std::string_view upperName);

// The name the ".TD" dialog starts with: the first 8 characters and "-????.TD".
std::string periodFilePattern(std::string_view name);

inline constexpr std::string_view kCaption = "Архив Ливар(АП-версия)";
inline constexpr std::string_view kApplicationTitle = "Архив ЛИВАР - АП";
std::string captionFor(std::string_view name);

} // namespace arcdata
