// The drop list a component builds on: made from its record, its closed
// line and its open list's lines drawn by the component.

#include "fields/tqfdroplistextcomp.h"

#include "core/data/qlist.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "sdk/extcomp.h"

// Creates the field from its record, then offers each line to the component for drawing. A refused
// closed line falls back to the drop list's own painting; a refused open line is reported to the
// caller as false.
tqfDropListExtComp* tqfDropListExtComp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                                                EXTCompItem* item, int32_t compid, uint8_t kind,
                                                const std::string& library, const std::string& component) {
  auto* f = new tqfDropListExtComp(&create, loc, item, compid, kind, library, component);
  f->fromrecord(record, loc);
  return f;
}

void tqfDropListExtComp::paintContents(HWNDstruct* hwnd, WNDpaintStruct* ps, qrect* textArea) {
  if (asks()) {
    HDCstruct* dc = ps->dc;
    const bool hilite = closedhilite();
    GDItextSpecStruct spec = textspec();
    GDIstartText(dc, &spec);
    GDIsetTextColor(dc, GDIresolveColor(spec.colour));
    const int32_t line = curline();
    qlist shown(list());
    const bool drew = componentdraws(kCompDrawClosedList, dc, *textArea, line, hilite, hilite, &shown, getLine(line));
    // Ended before the answer is tested, so the early return and the fall through to the base both
    // leave start and end paired.
    GDIendText(dc, &spec);
    if (drew) return;
  }
  tqfUDroplist::paintContents(hwnd, ps, textArea);
}

bool tqfDropListExtComp::drawopenline(HDCstruct* dc, const qrect& r, int32_t line, bool hilite, bool current) {
  // Lines count from 1: of three lines, 1 to 3 go to the component, while 0 and 4 return false
  // without asking it.
  if (line < 1 || line > linecount()) return false;
  qlist shown(list());
  return componentdraws(kCompDrawListLine, dc, r, line, hilite, current, &shown, getLine(line));
}
