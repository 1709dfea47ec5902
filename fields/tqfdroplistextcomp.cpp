// The drop list a component builds on: made from its record, its closed
// line and its open list's lines drawn by the component.

#include "fields/tqfdroplistextcomp.h"

#include "core/data/qlist.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "sdk/extcomp.h"

tqfDropListExtComp* tqfDropListExtComp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                                                EXTCompItem* item, int32_t compid, uint8_t kind,
                                                const std::string& library, const std::string& component) {
  auto* f = new tqfDropListExtComp(&create, loc, item, compid, kind, library, component);
  f->fromrecord(record, loc);
  return f;
}

bool tqfDropListExtComp::paintclosed(HDCstruct* dc, const qrect& area, bool hilite) {
  if (!asks()) return false;
  GDItextSpecStruct spec = textspec();
  GDIstartText(dc, &spec);
  GDIsetTextColor(dc, GDIresolveColor(spec.colour));
  const int32_t line = curline();
  qlist shown(list());
  const bool drew = componentdraws(kCompDrawClosedList, dc, area, line, hilite, hilite, &shown, getLine(line));
  GDIendText(dc, &spec);
  return drew;
}

bool tqfDropListExtComp::drawopenline(HDCstruct* dc, const qrect& r, int32_t line, bool hilite, bool current) {
  if (line < 1 || line > linecount()) return false;
  qlist shown(list());
  return componentdraws(kCompDrawListLine, dc, r, line, hilite, current, &shown, getLine(line));
}
