#pragma once
// The page and icon lists of an icon store read back as text, shared by
// the tests of the library table and of the icon file, so that both kinds
// of store answer the same cases: "name:id " for each page line,
// "id " for each icon line.

#include <string>

#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/value/fldval.h"
#include "icons/iconstore.h"

namespace iconlists {

inline std::string pagenames(pagedZemraPic& store, uchar sorted, int32_t kinds, uchar cursors) {
  qlist list;
  list.clear(listText);
  store.buildPageList(list, sorted, kinds, cursors);
  std::string out;
  for (int32_t l = 1; l <= list.linecnt(); l++) {
    str255 name;
    list.getline(l, &name);
    int32_t value = 0;
    list.getline(l, value);
    out += std::string(name.view()) + ":" + std::to_string(value) + " ";
  }
  list = qnil;
  return out;
}

inline std::string iconids(pagedZemraPic& store, int32_t kinds, int32_t pageid) {
  qlist list;
  list.clear(listVariable);
  finfotype number, text;
  number.type = kInteger;
  text.type = kCharacter;
  list.addcol(1, number, nullptr);
  list.addcol(2, text, nullptr);
  store.prepareForIconArray(list, kinds, pageid, 1, 2, 1);
  std::string out;
  for (int32_t l = 1; l <= list.linecnt(); l++) {
    fldval v;
    list.getcval(l, 2, kCharacter, 0, v);
    str255 s;
    v.getchar(s, 0);
    out += std::string(s.view()) + " ";
  }
  list = qnil;
  return out;
}

}  // namespace iconlists
