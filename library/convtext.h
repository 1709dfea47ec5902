#pragma once
// The texts the conversion of old libraries reads from the string table,
// as plain strings: the rewrites work on the text of parameters.

#include <cstdint>
#include <string>

#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"

namespace convtext {

// Text n of the string table ("" when there is none).
inline std::string text(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

// Text n with name put where its "$" stands (appended when it has none).
inline std::string withname(int32_t n, const std::string& name) {
  std::string t = text(n);
  if (const size_t at = t.find('$'); at != std::string::npos)
    t.replace(at, 1, name);
  else
    t += name;
  return t;
}

// The name of notation attribute n (its text up to the first ":").
inline std::string attribname(int32_t n) {
  const std::string t = text(26000 + n);
  return t.substr(0, t.find(':'));
}

// The notation separator character.
inline uchar separator() { return sepch ? sepch : '.'; }

}  // namespace convtext
