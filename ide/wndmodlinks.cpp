// The window class editor's bookkeeping of copied and pasted records: the
// container links of a copy made from a class, those of records pasted
// into one, and the places of the pasted records that lie in the window.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "ide/wndmod.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "windows/wrobjattr.h"
#include "windows/wrrecords.h"

namespace {

constexpr int32_t kLinkField = 0xFFFF;
// A height of that many text lines, not pixels.
constexpr int32_t kHeightInLines = 0x8000;

int32_t low(int32_t link) { return link & kLinkField; }
int32_t withlow(int32_t link, int32_t field) { return (link & ~kLinkField) | (field & kLinkField); }

// Record n of fmt to change: a record still held as its stored bytes (a
// class made from bytes keeps them so until they are read) is made a row
// of the list first, so that the change stays.
crbtype* changing(appfmt& fmt, short n) {
  lsttype* list = fmt.getfldcrb(n, 1);
  const int32_t line = n >= kFirstBackground ? n - kFirstBackground : n;
  fldval* cell = nullptr;
  if (list == nullptr || line > list->linecnt()) return nullptr;
  list->getcvalp(line, kFldColDefinition, cell, 1);
  if (cell != nullptr && cell->getkind() != fvRowBuffer) {
    crbtype* stored = wrrec::heldrecord(fmt, n, 0);
    if (stored == nullptr) return nullptr;
    short err = 0;
    auto* row = new crbtype(stored, err);
    if (err != 0) {
      delete row;
      return nullptr;
    }
    cell->setcrbptr(row, 1);
  }
  return wrrec::heldrecord(fmt, n, 1);
}

// Every record of fmt from number first to the end of its list (the
// field list below the background numbers, else the object list).
template <class F>
void eachrecord(appfmt& fmt, short first, F&& f) {
  const bool objects = first >= kFirstBackground;
  const int32_t last = objects ? kFirstBackground + fmt.getbfldcnt() : fmt.getownfldcnt();
  for (int32_t n = first; n <= last; ++n)
    if (crbtype* r = changing(fmt, static_cast<short>(n))) f(*r);
}

}  // namespace

void tqfWndMod::resetObjLnks(appfmt& source, appfmt& copy) {
  // A link names the source's field: the copy's field of the same ident
  // takes its place, and without one the record lies in the window.
  const auto relink = [&](crbtype& r) {
    const int32_t link = r.getlong(convrec::kObjLink);
    if (low(link) == 0) return;
    const short at = copy.findfld(source.getfldident(static_cast<short>(low(link))));
    r.setlong(convrec::kObjLink, at != 0 ? withlow(link, at) : 0);
  };
  eachrecord(copy, kFirstBackground + 1, relink);
  eachrecord(copy, 1, relink);
}

void tqfWndMod::resetObjLnks(appfmt& copy, const std::vector<short>& copied) {
  // The fields copied took the numbers from 1 in their order: a link to
  // one of them names its number in the copy.
  std::vector<short> fields;
  for (short n : copied)
    if (n < kFirstBackground) fields.push_back(n);
  std::sort(fields.begin(), fields.end());
  const auto relink = [&](crbtype& r) {
    const int32_t link = r.getlong(convrec::kObjLink);
    if (low(link) == 0) return;
    const auto at = std::find(fields.begin(), fields.end(), static_cast<short>(low(link)));
    r.setlong(convrec::kObjLink, at != fields.end() ? withlow(link, static_cast<int32_t>(at - fields.begin()) + 1) : 0);
  };
  eachrecord(copy, kFirstBackground + 1, relink);
  eachrecord(copy, 1, relink);
}

void tqfWndMod::resetObjLnks(appfmt& cls, short base, int32_t link, short objects, short fields) {
  // The copy numbered its fields from 1: a container pasted along is base
  // further on; a record that lay in the copied window goes where the
  // paste put it (link).
  const auto relink = [&](crbtype& r) {
    const int32_t was = r.getlong(convrec::kObjLink);
    r.setlong(convrec::kObjLink, low(was) != 0 ? withlow(was, low(was) + base) : link);
  };
  eachrecord(cls, objects, relink);
  eachrecord(cls, fields, relink);
}

void tqfWndMod::adjRects(appfmt& cls, short first, const qrect& offset) {
  // A record in a container keeps its place there.
  eachrecord(cls, first, [&](crbtype& r) {
    if (low(r.getlong(convrec::kObjLink)) != 0) return;
    const auto add = [&r](short column, int32_t by) { r.setlong(column, r.getlong(column) + by); };
    add(convrec::kObjLeft, offset.left);
    add(convrec::kObjTop, offset.top);
    // A line keeps its end point; any other record its size, which a
    // height in text lines keeps as it is.
    const bool line = r.getlong(convrec::kObjType) == wrobjattr::kLineType;
    add(convrec::kObjWidth, line ? offset.right : offset.right - offset.left);
    if (line || (r.getlong(convrec::kObjHeight) & kHeightInLines) == 0)
      add(convrec::kObjHeight, line ? offset.bottom : offset.bottom - offset.top);
  });
}
