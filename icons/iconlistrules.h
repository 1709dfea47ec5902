#pragma once
// The rules an icon store's page and icon lists follow, shared by the icon
// file and the library table: which pages a list takes (by the sizes and
// kinds they hold), where a page's line goes in a sorted list, and the
// line an icon adds.

#include <cstdint>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"

namespace iconlistrules {

// Whether a page of the flags is listed: with kinds 0 every page but cursor
// pages (unless withCursors); else a page holding every size and kind bit
// (16, 32, 48, cursors) of kinds. Other bits of kinds are not looked at.
bool pagepasses(int32_t pageflags, int32_t kinds, uchar withCursors);
// Adds a page's line (text the name, value the page id): at the end, or
// with sorted before the first line whose text is greater ignoring case.
void addpage(qlist& list, const str255& name, int32_t pageid, uchar sorted);
// Adds an icon's line: idColumn the id and, withText, textColumn the id in
// decimal. False when no line could be added.
bool addicon(qlist& list, int32_t id, short idColumn, short textColumn, uchar withText);

}  // namespace iconlistrules
