#pragma once
// Texts between the program's values and the C strings of client
// libraries, as the SQL access modules move them: a value's or a short
// string's characters, a text into a value, a resource of the bundle, and
// the upper case of a text; and the program's constants the modules' lists
// share.

#include <cctype>
#include <cstdint>
#include <string>

#include "sdk/dambase.h"

namespace damtext {

// The pass kinds of a procedure parameter list's rows: input, output,
// input and output, return value.
inline constexpr int16_t kPassInput = 1191, kPassOutput = 1192, kPassInputOutput = 1193, kPassReturn = 1194;

inline std::string chars(const strxxx& s) {
  return std::string(reinterpret_cast<const char*>(const_cast<strxxx&>(s).cString()), s.len());
}
// Room for a character of up to four bytes.
inline std::string chars(const EXTfldval& v) {
  const int32_t n = v.getCharLen();
  std::string s(static_cast<size_t>(n) * 4 + 1, '\0');
  int32_t got = 0;
  v.getChar(static_cast<int32_t>(s.size()), reinterpret_cast<uint8_t*>(s.data()), got);
  s.resize(static_cast<size_t>(got));
  return s;
}
inline void setText(EXTfldval& v, const std::string& s) {
  v.setChar(reinterpret_cast<uint8_t*>(const_cast<char*>(s.data())), static_cast<int32_t>(s.size()));
}
inline std::string res(int32_t id) {
  str255 t;
  DAMres(id, t);
  return chars(t);
}
inline std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace damtext
