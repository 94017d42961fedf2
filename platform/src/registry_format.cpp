#include "registry_format.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform::registry::format {
namespace {

std::string utf16leToUtf8(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  auto unit = [&](std::size_t at) {
    return static_cast<char16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
  };
  while (i + 1 < bytes.size()) {
    char32_t cp = unit(i);
    i += 2;
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < bytes.size()) {
      const char16_t lo = unit(i);
      if (lo >= 0xDC00 && lo < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, cp);
  }
  return out;
}

std::string decode(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) {
    return utf16leToUtf8(bytes.substr(2));
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    return std::string(bytes.substr(3));
  }
  std::size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && bytes.substr(start, 8) == "REGEDIT4") {
    return cp1251ToUtf8(bytes);
  }
  return std::string(bytes);
}

std::vector<std::string> logicalLines(const std::string &text) {
  std::vector<std::string> lines;
  std::string current;
  bool continuing = false;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    if (continuing) {
      const std::size_t first = line.find_first_not_of(" \t");
      line = first == std::string::npos ? std::string() : line.substr(first);
    }
    // Only hex data is continued over lines; a string value ends with its quote.
    const bool more =
        !line.empty() && line.back() == '\\' && (current + line).find("=hex") != std::string::npos;
    if (more) {
      line.pop_back();
      current += line;
      continuing = true;
      continue;
    }
    current += line;
    lines.push_back(current);
    current.clear();
    continuing = false;
  }
  if (!current.empty()) {
    lines.push_back(current);
  }
  return lines;
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the closing quote.
bool readQuoted(const std::string &text, std::size_t &pos, std::string &out) {
  if (pos >= text.size() || text[pos] != '"') {
    return false;
  }
  ++pos;
  out.clear();
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '\\' && pos < text.size()) {
      out += text[pos++];
    } else if (c == '"') {
      return true;
    } else {
      out += c;
    }
  }
  return false;
}

bool parseHexBytes(std::string_view s, std::vector<uint8_t> &out) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ',' || s[i] == ' ' || s[i] == '\t')) {
      ++i;
    }
    if (i >= s.size()) {
      break;
    }
    unsigned v = 0;
    int digits = 0;
    while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])) && digits < 2) {
      v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(s[i]))
                                             ? s[i] - '0'
                                             : std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10);
      ++i;
      ++digits;
    }
    if (digits == 0) {
      return false;
    }
    out.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

std::vector<uint8_t> ansiString(const std::string &utf8) {
  const std::string ansi = utf8ToCp1251(utf8);
  std::vector<uint8_t> data(ansi.begin(), ansi.end());
  data.push_back(0);
  return data;
}

bool parseData(const std::string &text, std::size_t pos, Value &value, bool &deletion) {
  deletion = false;
  std::string_view rest(text);
  rest.remove_prefix(pos);
  if (rest == "-") {
    deletion = true;
    return true;
  }
  if (!rest.empty() && rest[0] == '"') {
    std::string s;
    std::size_t p = pos;
    if (!readQuoted(text, p, s)) {
      return false;
    }
    value = Value{kString, ansiString(s)};
    return true;
  }
  if (rest.substr(0, 6) == "dword:") {
    const std::string digits(rest.substr(6));
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return false;
    }
    const auto v = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    value = Value{kDword,
                  {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                   static_cast<uint8_t>(v >> 24)}};
    return true;
  }
  uint32_t type = kBinary;
  if (rest.substr(0, 4) == "hex:") {
    rest.remove_prefix(4);
  } else if (rest.substr(0, 4) == "hex(") {
    const std::size_t close = rest.find("):");
    if (close == std::string_view::npos || close == 4) {
      return false;
    }
    const std::string digits(rest.substr(4, close - 4));
    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos || digits.size() > 8) {
      return false;
    }
    type = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    rest.remove_prefix(close + 2);
  } else {
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!parseHexBytes(rest, bytes)) {
    return false;
  }
  value = Value{type, std::move(bytes)};
  return true;
}

void escapeInto(std::string &out, std::string_view s) {
  for (char c : s) {
    if (c == '\\' || c == '"') {
      out += '\\';
    }
    out += c;
  }
}

void appendHex(std::string &out, const std::vector<uint8_t> &data) {
  char buf[4];
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", data[i]);
    if (i) {
      out += ',';
    }
    out += buf;
  }
}

} // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

Document parse(std::string_view bytes) {
  Document doc;
  Section *current = nullptr;
  bool skipping = false;
  for (const std::string &line : logicalLines(decode(bytes))) {
    if (line.empty() || line[0] == ';' || line == "REGEDIT4" ||
        line.rfind("Windows Registry Editor", 0) == 0) {
      continue;
    }
    if (line[0] == '[') {
      const std::size_t close = line.rfind(']');
      if (close == std::string::npos) {
        skipping = true;
        continue;
      }
      std::string path = line.substr(1, close - 1);
      if (!path.empty() && path[0] == '-') {
        skipping = true;
        current = nullptr;
        continue;
      }
      skipping = false;
      current = nullptr;
      for (auto &s : doc.sections) {
        if (equalsIgnoreCase(s.path, path)) {
          current = &s;
        }
      }
      if (!current) {
        doc.sections.push_back(Section{path, {}});
        current = &doc.sections.back();
      }
      continue;
    }
    if (skipping || !current) {
      continue;
    }
    std::string name;
    std::size_t pos = 0;
    if (line[0] == '@') {
      pos = 1;
    } else if (!readQuoted(line, pos, name)) {
      continue;
    }
    if (pos >= line.size() || line[pos] != '=') {
      continue;
    }
    Value value;
    bool deletion = false;
    if (!parseData(line, pos + 1, value, deletion)) {
      continue;
    }
    auto &values = current->values;
    auto it = values.begin();
    for (; it != values.end(); ++it) {
      if (equalsIgnoreCase(it->name, name)) {
        break;
      }
    }
    if (deletion) {
      if (it != values.end()) {
        values.erase(it);
      }
    } else if (it != values.end()) {
      it->value = std::move(value);
    } else {
      values.push_back(NamedValue{name, std::move(value)});
    }
  }
  return doc;
}

std::string serialize(const Document &doc) {
  std::string out = "Windows Registry Editor Version 5.00\r\n";
  for (const auto &section : doc.sections) {
    out += "\r\n[";
    out += section.path;
    out += "]\r\n";
    for (const auto &nv : section.values) {
      if (nv.name.empty()) {
        out += '@';
      } else {
        out += '"';
        escapeInto(out, nv.name);
        out += '"';
      }
      out += '=';
      const auto &d = nv.value.data;
      // A quoted string cannot hold a line end or a zero; such values keep their bytes as hex.
      const bool plainString = nv.value.type == kString && !d.empty() && d.back() == 0 &&
                               std::find_if(d.begin(), d.end() - 1, [](uint8_t b) {
                                 return b == 0 || b == '\r' || b == '\n';
                               }) == d.end() - 1;
      if (plainString) {
        out += '"';
        escapeInto(out, cp1251ToUtf8(std::string(d.begin(), d.end() - 1)));
        out += '"';
      } else if (nv.value.type == kDword && d.size() == 4) {
        char buf[16];
        std::snprintf(
            buf, sizeof buf, "dword:%08x",
            static_cast<unsigned>(d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<uint32_t>(d[3]) << 24)));
        out += buf;
      } else {
        if (nv.value.type == kBinary) {
          out += "hex:";
        } else {
          char buf[24];
          std::snprintf(buf, sizeof buf, "hex(%x):", nv.value.type);
          out += buf;
        }
        appendHex(out, d);
      }
      out += "\r\n";
    }
  }
  return out;
}

} // namespace platform::registry::format
