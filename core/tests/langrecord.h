#pragma once
// A language data record as the data layer reads it, for the tests of the
// national sort ordering: the language's ordering (its 256 places as 512
// hexadecimal digits) and plain items for the rest.

#include <string>
#include <vector>

#include "core/text/locdata.h"
#include "platform/types.h"

inline LOCfile languagerecord(const std::string& name, const std::vector<uchar>& ordering) {
  LOCfile f;
  f.languages = {"English", name};
  f.current = name;
  std::string order;
  static const char* hex = "0123456789abcdef";
  for (uchar c : ordering) {
    order += hex[c / 16];
    order += hex[c % 16];
  }
  f.fields = {order, ".", ",", ";", "x", "&yes", "&no", "ok", "cancel", "true", "false"};
  for (int d = 0; d < 14; ++d) f.fields.push_back("d" + std::to_string(d));
  for (int m = 0; m < 24; ++m) f.fields.push_back("m" + std::to_string(m));
  for (const char* t : {"am", "pm", "on", "off", "//", ".", ","}) f.fields.push_back(t);
  return f;
}
