#pragma once
// UTF-8 inside the programs, code page 1251 in the files they share with the
// station's older tools.
#include <string>
#include <string_view>

namespace platform {

// Characters without a CP1251 form become '?'; invalid UTF-8 bytes likewise.
std::string utf8ToCp1251(std::string_view utf8);
// Every CP1251 byte has a Unicode form except 0x98, which becomes U+FFFD.
std::string cp1251ToUtf8(std::string_view cp1251);
// Appends the UTF-8 form of one code point.
void appendUtf8(std::string &out, char32_t cp);

} // namespace platform
