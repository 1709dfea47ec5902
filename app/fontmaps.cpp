// Reading the character maps of fonts from stored lists.

#include "app/fontmaps.h"

#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "platform/fontcache.h"
#include "platform/qfile.h"

namespace {

constexpr int32_t kResFontMapFolder = 17304;
constexpr int32_t kMapLines = 256;
constexpr short kValueColumn = 2;

// The integers of column 2 of a stored list's first 256 lines; false when
// the bytes are not a list.
bool readmap(const uint8_t* data, size_t length, std::vector<int32_t>& values) {
  short err = 0;
  try {
    lsttype list(nullptr, data, static_cast<int32_t>(length), err, 0, nullptr, 0);
    if (err) return false;
    for (int32_t line = 1; line <= list.linecnt() && line <= kMapLines; line++) {
      fldval* v = nullptr;
      list.getcvalp(line, kValueColumn, v, 0);
      values.push_back(v ? v->getlong() : line - 1);
    }
  } catch (...) {
    return false;  // not a list
  }
  return true;
}

}  // namespace

void loadFontMaps() {
  xFONTsetMapParser(readmap);
  str255 name;
  rstr(kResFontMapFolder, name);
  std::string folder;
  if (!qfile::insertZemraFolder(name.view(), folder)) return;
  xInitializeFontMaps(folder);
}
