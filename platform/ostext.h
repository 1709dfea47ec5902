#pragma once
// The text set of the operating system layer. Inside the program, platform
// text (character-set code 2) is Mac OS Roman with the euro sign at 0xDB;
// Linux speaks UTF-8, so text is converted at every call into the system.

#include <cstdint>
#include <string>
#include <string_view>

namespace ostext {

// The Unicode code point of each Mac OS Roman byte.
extern const uint16_t kMacRomanToUnicode[256];

// The Mac OS Roman byte of a code point, or -1 when the set has none.
int unicodeToMacRoman(uint32_t cp);

// Upper case of a Mac OS Roman character, diacritical marks kept.
unsigned char upperMacRoman(unsigned char c);

// True when the platform classes a Mac OS Roman character as a letter.
bool isMacRomanLetter(unsigned char c);

// Mac OS Roman bytes to UTF-8 (every byte has a form).
std::string macRomanToUtf8(const unsigned char* p, std::size_t n);

// UTF-8 to Mac OS Roman. Characters the set lacks become `replacement`;
// `lost` counts them. Gives false (and an empty result) when the bytes are
// not well-formed UTF-8.
bool utf8ToMacRoman(std::string_view utf8, std::string& out, unsigned char replacement, std::size_t* lost = nullptr);

// Decodes one well-formed UTF-8 sequence at s[i]: gives the code point and
// advances i past it, or gives -1 (and leaves i) for a malformed, overlong,
// surrogate or cut-off sequence.
int32_t decodeUtf8(std::string_view s, std::size_t& i);

}  // namespace ostext
