#pragma once
// A whole number written in a command's text: an optional "-" and digits,
// nothing else; a value beyond a million reads as a million (or minus one).

#include <cctype>
#include <cstdint>
#include <string_view>

inline bool readwholenumber(std::string_view s, int32_t& n) {
  constexpr int64_t kMost = 1000000;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty()) return false;
  int64_t v = 0;
  for (const char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
    if (v > kMost) v = kMost;
  }
  n = static_cast<int32_t>(negative ? -v : v);
  return true;
}
