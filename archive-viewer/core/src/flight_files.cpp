#include "arcdata/flight_files.h"

#include "platform/codepage.h"
#include "platform/utf8.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace arcdata {

namespace {

char32_t upper(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'а' && c <= U'я')) {
    return c - 32;
  }
  if (c >= U'ѐ' && c <= U'џ') {
    return c - 80;
  }
  return c;
}

} // namespace

std::string upperCased(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const platform::Utf8Char ch = platform::utf8CharAt(utf8, i);
    if (ch.valid) {
      platform::appendUtf8(out, upper(ch.cp));
    } else {
      out += utf8[i];
    }
    i += ch.length;
  }
  return out;
}

std::string extensionOf(std::string_view name) {
  const auto dot = name.rfind('.');
  const auto slash = name.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return {};
  }
  return std::string(name.substr(dot));
}

std::string withoutExtension(std::string_view name) {
  const std::string ext = extensionOf(name);
  return std::string(name.substr(0, name.size() - ext.size()));
}

std::string withExtension(std::string_view name, std::string_view extension) {
  return withoutExtension(name) + std::string(extension);
}

std::optional<std::filesystem::path> findFile(const std::filesystem::path &folder, std::string_view name) {
  std::error_code ec;
  const std::filesystem::path exact = folder / std::string(name);
  if (std::filesystem::is_regular_file(exact, ec)) {
    return exact;
  }
  const std::string wanted = upperCased(name);
  std::vector<std::filesystem::path> matches;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (upperCased(candidate) == wanted && it->is_regular_file(ec)) {
      matches.push_back(it->path());
    }
  }
  if (matches.empty()) {
    return std::nullopt;
  }
  // Directory order is arbitrary; the same flight must always show the same file.
  return *std::min_element(matches.begin(), matches.end());
}

FileType typeForName(std::string_view name) {
  const std::string ext = upperCased(extensionOf(name));
  if (ext == ".TAE3") {
    return FileType::Tae3;
  }
  if (ext == ".TAE03") {
    return FileType::OldTae3;
  }
  if (ext == ".BUFR") {
    return FileType::Bufr;
  }
  return FileType::Raw;
}

std::optional<FileType> knownTypeForName(std::string_view name) {
  const std::string ext = upperCased(extensionOf(name));
  if (ext == ".TU" || ext == ".CRD") {
    return FileType::Raw;
  }
  const FileType type = typeForName(name);
  return type == FileType::Raw ? std::nullopt : std::optional<FileType>(type);
}

bool isTableName(std::string_view upperName) {
  const std::string ext = extensionOf(upperName);
  return ext == ".TAE3" || ext == ".TAE03";
}

std::string telegramNameFor(std::string_view upperName) {
  return withExtension(upperName, extensionOf(upperName) == ".TAE03" ? ".KN04" : ".KN4");
}

std::string periodFilePattern(std::string_view name) {
  std::size_t bytes = 0;
  for (int n = 0; n < 8 && bytes < name.size(); ++n) {
    bytes += platform::utf8CharAt(name, bytes).length;
  }
  return std::string(name.substr(0, bytes)) + "-????.TD";
}

std::string captionFor(std::string_view name) {
  return std::string(kCaption) + "-" + withoutExtension(name);
}

} // namespace arcdata
