#pragma once
// ODBC connection strings as both ODBC modules write them: a value goes in
// braces when it holds a character that would end or open an item, so that
// a ";" in a user name or password cannot add keywords of its own.

#include <string>

namespace odbcconn {

inline std::string value(const std::string& v) {
  if (v.find_first_of(";{}=") == std::string::npos && (v.empty() || (v.front() != ' ' && v.back() != ' ')))
    return v;
  std::string out = "{";
  for (char c : v) out += c == '}' ? std::string("}}") : std::string(1, c);
  return out + "}";
}

}  // namespace odbcconn
