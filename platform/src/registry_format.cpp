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

// The text as UTF-8; storage holds it when it had to be converted.
std::string_view decode(std::string_view bytes, std::string &storage) {
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) {
    storage = utf16leToUtf8(bytes.substr(2));
    return storage;
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    return bytes.substr(3);
  }
  std::size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && bytes.substr(start, 8) == "REGEDIT4") {
    storage = cp1251ToUtf8(bytes);
    return storage;
  }
  return bytes;
}

// One logical line: its physical lines as they stood (joined by CRLF) and the
// text the parser reads (trailing blanks dropped, continuations joined).
struct LogicalLine {
  std::string raw;
  std::string content;
};

// Calls emit(LogicalLine &) for each logical line, in one pass over the text:
// a hive of many lines or of one long line reads in linear time.
template <class Emit> void forEachLogicalLine(std::string_view text, Emit emit) {
  LogicalLine current;
  bool continuing = false;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string_view raw(text.data() + pos, end - pos);
    pos = end + 1;
    if (!raw.empty() && raw.back() == '\r') {
      raw.remove_suffix(1);
    }
    std::string_view line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    if (continuing) {
      const std::size_t first = line.find_first_not_of(" \t");
      line = first == std::string_view::npos ? std::string_view() : line.substr(first);
      current.raw += "\r\n";
    }
    current.raw += raw;
    // Only hex data is continued over lines; a string value ends with its quote.
    // A line continuing one already is hex data: no need to search it again,
    // which would make a long continuation quadratic.
    const bool more =
        !line.empty() && line.back() == '\\' && (continuing || line.find("=hex") != std::string::npos);
    if (more) {
      line.remove_suffix(1);
      current.content += line;
      continuing = true;
      continue;
    }
    current.content += line;
    emit(current);
    current = {};
    continuing = false;
  }
  if (continuing) {
    // Hex data continued past the end of the file: its last backslash would
    // join whatever line a write puts after it, so it is dropped.
    const std::size_t slash = current.raw.find_last_of('\\');
    current.raw.erase(slash);
    emit(current);
  }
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

std::string valueLine(const std::string &name, const Value &value) {
  std::string out;
  if (name.empty()) {
    out += '@';
  } else {
    out += '"';
    escapeInto(out, name);
    out += '"';
  }
  out += '=';
  const auto &d = value.data;
  // A quoted string cannot hold a line end or a zero; such values keep their bytes as hex.
  const bool plainString = value.type == kString && !d.empty() && d.back() == 0 &&
                           std::find_if(d.begin(), d.end() - 1, [](uint8_t b) {
                             return b == 0 || b == '\r' || b == '\n';
                           }) == d.end() - 1;
  if (plainString) {
    out += '"';
    escapeInto(out, cp1251ToUtf8(std::string(d.begin(), d.end() - 1)));
    out += '"';
  } else if (value.type == kDword && d.size() == 4) {
    char buf[16];
    std::snprintf(
        buf, sizeof buf, "dword:%08x",
        static_cast<unsigned>(d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<uint32_t>(d[3]) << 24)));
    out += buf;
  } else {
    if (value.type == kBinary) {
      out += "hex:";
    } else {
      char buf[24];
      std::snprintf(buf, sizeof buf, "hex(%x):", value.type);
      out += buf;
    }
    appendHex(out, d);
  }
  return out;
}

bool isSignature(const std::string &content) {
  return content == "REGEDIT4" || content.rfind("Windows Registry Editor", 0) == 0;
}

bool isBlank(const Item &item) {
  return item.kind == Item::Kind::Other && item.text.find_first_not_of(" \t\r\n") == std::string::npos;
}

Item parseItem(LogicalLine &line) {
  Item item;
  item.text = std::move(line.raw);
  const std::string &content = line.content;
  if (content.empty() || content[0] == ';') {
    return item;
  }
  std::string name;
  std::size_t pos = 0;
  if (content[0] == '@') {
    pos = 1;
  } else if (!readQuoted(content, pos, name)) {
    return item;
  }
  if (pos >= content.size() || content[pos] != '=') {
    return item;
  }
  Value value;
  bool deletion = false;
  if (!parseData(content, pos + 1, value, deletion)) {
    return item;
  }
  item.kind = deletion ? Item::Kind::Deletion : Item::Kind::Value;
  item.name = std::move(name);
  item.value = std::move(value);
  return item;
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
  doc.sections.emplace_back(); // the lines before the first header
  doc.sections.back().understood = false;
  bool signatureSeen = false;
  bool afterComment = false; // the section's last item is a run of comment lines
  std::string storage;
  forEachLogicalLine(decode(bytes, storage), [&](LogicalLine &line) {
    const std::string &content = line.content;
    Section &current = doc.sections.back();
    if (!signatureSeen && doc.sections.size() == 1 && isSignature(content)) {
      signatureSeen = true; // written anew at the top
      return;
    }
    if (!content.empty() && content[0] == '[') {
      const std::size_t close = content.rfind(']');
      Section section;
      section.header = line.raw;
      if (close == std::string::npos || (close > 1 && content[1] == '-')) {
        section.understood = false; // its lines are kept, not read
      } else {
        section.path = content.substr(1, close - 1);
      }
      doc.sections.push_back(std::move(section));
      afterComment = false;
      return;
    }
    // Comment lines in a row are kept as one item: a hive of millions of
    // them costs no more than its text.
    const bool comment = !content.empty() && content[0] == ';';
    if (comment && afterComment) {
      current.items.back().text += "\r\n";
      current.items.back().text += line.raw;
      return;
    }
    afterComment = comment;
    Item item;
    if (current.understood) {
      item = parseItem(line);
    } else {
      item.text = std::move(line.raw);
    }
    current.items.push_back(std::move(item));
  });
  return doc;
}

std::string serialize(const Document &doc) {
  std::string out = "Windows Registry Editor Version 5.00\r\n";
  for (std::size_t i = 0; i < doc.sections.size(); ++i) {
    const Section &section = doc.sections[i];
    if (i > 0) {
      out += section.header.empty() ? "[" + section.path + "]" : section.header;
      out += "\r\n";
    }
    for (const Item &item : section.items) {
      out += item.changed ? valueLine(item.name, item.value) : item.text;
      out += "\r\n";
    }
  }
  return out;
}

namespace {

template <class Doc, class Visit> void eachItemOf(Doc &doc, std::string_view path, Visit visit) {
  for (auto &section : doc.sections) {
    if (section.understood && equalsIgnoreCase(section.path, path)) {
      for (auto &item : section.items) {
        visit(item);
      }
    }
  }
}

// The item that decides the value: the last value or deletion line of that name.
template <class Doc> auto effectiveItem(Doc &doc, std::string_view path, std::string_view name) {
  decltype(&doc.sections.front().items.front()) found = nullptr;
  eachItemOf(doc, path, [&](auto &item) {
    if (item.kind != Item::Kind::Other && equalsIgnoreCase(item.name, name)) {
      found = &item;
    }
  });
  return found;
}

} // namespace

const Value *Document::find(std::string_view path, std::string_view name) const {
  const Item *item = effectiveItem(*this, path, name);
  return item && item->kind == Item::Kind::Value ? &item->value : nullptr;
}

bool Document::hasKey(std::string_view path) const {
  for (const auto &s : sections) {
    if (!s.understood) {
      continue;
    }
    if (equalsIgnoreCase(s.path, path)) {
      return true;
    }
    // A parent of a listed key exists even when it has no section of its own.
    if (s.path.size() > path.size() && s.path[path.size()] == '\\' &&
        equalsIgnoreCase(std::string_view(s.path).substr(0, path.size()), path)) {
      return true;
    }
  }
  return false;
}

void Document::addKey(std::string_view path) {
  for (const auto &s : sections) {
    if (s.understood && equalsIgnoreCase(s.path, path)) {
      return;
    }
  }
  if (sections.empty()) {
    sections.emplace_back();
    sections.back().understood = false;
  }
  // A blank line before the new header, unless one is there already.
  Section &last = sections.back();
  if (last.items.empty() || !isBlank(last.items.back())) {
    last.items.emplace_back();
  }
  Section section;
  section.path = std::string(path);
  sections.push_back(std::move(section));
}

void Document::set(std::string_view path, std::string_view name, const Value &value) {
  if (Item *item = effectiveItem(*this, path, name); item && item->kind == Item::Kind::Value) {
    item->value = value;
    item->changed = true;
    return;
  }
  addKey(path);
  Section *target = nullptr;
  for (auto &s : sections) {
    if (s.understood && equalsIgnoreCase(s.path, path)) {
      target = &s;
    }
  }
  // After the section's last line that is not blank, so that the blank
  // line before the next header stays before it.
  auto at = target->items.end();
  while (at != target->items.begin() && isBlank(*(at - 1))) {
    --at;
  }
  Item item;
  item.kind = Item::Kind::Value;
  item.name = std::string(name);
  item.value = value;
  item.changed = true;
  target->items.insert(at, std::move(item));
}

std::vector<std::pair<std::string, Value>> Document::values(std::string_view path) const {
  std::vector<std::pair<std::string, Value>> out;
  eachItemOf(*this, path, [&](const Item &item) {
    if (item.kind == Item::Kind::Other) {
      return;
    }
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const auto &nv) { return equalsIgnoreCase(nv.first, item.name); });
    if (item.kind == Item::Kind::Deletion) {
      if (it != out.end()) {
        out.erase(it);
      }
    } else if (it != out.end()) {
      it->second = item.value;
    } else {
      out.emplace_back(item.name, item.value);
    }
  });
  return out;
}

} // namespace platform::registry::format
