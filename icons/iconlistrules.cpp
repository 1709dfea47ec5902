// The page and icon lists' rules (see icons/iconlistrules.h).

#include "icons/iconlistrules.h"

#include <string>

#include "core/value/fldval.h"
#include "icons/iconstore.h"

namespace iconlistrules {

bool pagepasses(int32_t pageflags, int32_t kinds, uchar withCursors) {
  constexpr int32_t kKindBits = kPage16 | kPage32 | kPage48 | kPageCursors;
  if (kinds == 0) return withCursors || !(pageflags & kPageCursors);
  // Asking for 16 and 32 of a page with only 16 leaves the 32 bit over, so the page is refused.
  // withCursors plays no part here.
  return (kinds & kKindBits & ~pageflags) == 0;
}

void addpage(qlist& list, const str255& name, int32_t pageid, uchar sorted) {
  int32_t at = list.linecnt() + 1;
  if (sorted) {
    for (int32_t l = 1; l <= list.linecnt(); l++) {
      str255 other;
      list.getline(l, &other);
      // Equal names do not stop the search, so a new page goes after those of the same name. The
      // list must already be in order.
      if (other.compare(name, 1) > 0) {
        at = l;
        break;
      }
    }
  }
  str255 text(name);
  list.insline(at, &text, pageid);
}

bool addicon(qlist& list, int32_t id, short idColumn, short textColumn, uchar withText) {
  // The line's own text stays empty; the id goes into the columns.
  const int32_t at = list.insline(list.linecnt() + 1, nullptr, 0);
  if (at <= 0) return false;
  fldval v;
  v.setlong(id);
  list.putcval(at, idColumn, v);
  if (withText) {
    const std::string digits = std::to_string(id);
    v.setchar(str255(digits.c_str(), kCsetNative), 0);
    list.putcval(at, textColumn, v);
  }
  return true;
}

}  // namespace iconlistrules
