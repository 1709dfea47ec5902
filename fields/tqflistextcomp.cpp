// The list field a component builds on: made from its record, its lines
// drawn by the component.

#include "fields/tqflistextcomp.h"

#include "sdk/extcomp.h"

tqfListExtComp* tqfListExtComp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                                        EXTCompItem* item, int32_t compid, uint8_t kind,
                                        const std::string& library, const std::string& component) {
  auto* f = new tqfListExtComp(&create, loc, item, compid, kind, library, component);
  f->fromrecord(record, create, loc);
  return f;
}

void tqfListExtComp::drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) {
  if (line >= 1 && line <= lineCnt() &&
      componentdraws(kCompDrawListLine, dc, r, line, hilite, line == curLine() && hasfocus(), &list(), getLine(line)))
    return;
  tqfUList::drawSingleLine(dc, r, line, hilite);
}
