// The group of a library's field styles (attribute 123 of the library
// item): find by name or id, the first and the next style, add a style of
// a new name, remove one. Its members are the style items of the field
// layer; the library item reaches the group through the handler installed
// here at start-up.

#include <string>

#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "fields/tqistyles.h"
#include "library/appfile.h"

using namespace groupops;

namespace {

constexpr short kCanDo = 11;
// One parameter for add: the new style's name.
constexpr short kAddParmCounts = 1;

// The style number a parameter item names, -1 for none.
int32_t parmstyle(tqitemref& item, valpasstype& vp, fldval& holder) {
  item.getparmval(1, vp, holder);
  tqitemref* it = holder.getliveitem();
  auto* style = it != nullptr && it->kind() == tqitemref::kAppfmtstylesItem ? dynamic_cast<tqiAppfmtstyles*>(it) : nullptr;
  return style != nullptr ? style->style() : -1;
}

str255 parmtext(tqitemref& item, valpasstype& vp) {
  str255 text;
  fldval v;
  if (item.getparmval(1, vp, v) && !v.isnull()) v.getchar(text, 0);
  return text;
}

bool stylesgroup(tqitemref& item, tqappfile* lib, short a, short b, short c, valpasstype& vp, fldval& result) {
  const auto common = [&] {
    const bool answered = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext ||
                          b == kOpRemove || b == kOpAdd;
    item.group1(tqitemref::kAppfmtstylesItem, b == kOpAdd ? kAddParmCounts : 0, answered ? 1 : 0, 0, a, b, c, vp,
                result);
    if (c == kCanDo && (b == kOpAddBefore || b == kOpAddAfter)) result.setlong(0);
    return true;
  };
  const locptype none;
  const locptype& loc = vp.location ? *vp.location : none;
  if (b == kOpGroup && c == 0) {
    if (lib == nullptr) {
      result.setitemref(nullptr, 0);
      return true;
    }
    tqiAppfile* owner = tqiAppfile::make(loc, lib, nullptr, 0);
    tqitemref* group = owner->makeattitem(loc, a, 0);
    if (group == nullptr) delete owner;
    result.setitemref(group, 1);
    return true;
  }
  STYfieldstyles* table = lib != nullptr ? gSTYgetStyleTable(lib) : nullptr;
  if (c != 0 || table == nullptr) return common();
  lsttype* lines = table->styles();
  const int32_t count = lines != nullptr ? lines->linecnt() : 0;
  int32_t style = 0;
  fldval holder;
  switch (b) {
    case kOpFindName:
      style = table->getStyleID(parmtext(item, vp));
      break;
    case kOpFindNumber: {
      fldval v;
      if (item.getparmval(1, vp, v) && !v.isnull()) style = v.getlong();
      if (style >= 1 && table->findstyleln(style) == 0) style = 0;
      break;
    }
    case kOpFirst:
      for (int32_t line = 1; line <= count && style == 0; ++line)
        style = table->getstylehead(line, STYfieldstyles::kColNumber);
      break;
    case kOpNext: {
      const int32_t from = parmstyle(item, vp, holder);
      if (from < 0) return common();
      int32_t start = 1;
      if (from > 0) {
        const int32_t at = table->findstyleln(from);
        if (at == 0) break;
        start = at + 1;
      }
      for (int32_t line = start; line <= count && style == 0; ++line)
        style = table->getstylehead(line, STYfieldstyles::kColNumber);
      break;
    }
    case kOpAdd: {
      if (item.getparmcount(vp) != 1) return common();
      const str255 name = parmtext(item, vp);
      if (name.empty() || table->findstyleln(name) != 0) break;
      int32_t line = 0;
      if (table->addstyle(name, line, 1)) style = table->getstylehead(line, STYfieldstyles::kColNumber);
      break;
    }
    case kOpRemove: {
      const int32_t gone = parmstyle(item, vp, holder);
      if (gone < 0) return common();
      result.setlong(gone > 0 && table->delstyle(gone) ? 1 : 0);
      return true;
    }
    default:
      return common();
  }
  if (style < 1) {
    result.setitemref(nullptr, 0);
    return true;
  }
  // Under a copy of the group item of the request, else of the library
  // item's group.
  tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
  tqitemref* parent = group != nullptr ? group->dup(nullptr) : nullptr;
  if (parent == nullptr) {
    tqitemref* owner = item.dup(nullptr);
    parent = owner != nullptr ? owner->makeattitem(loc, a, 0) : nullptr;
    if (parent == nullptr) parent = owner;
  }
  tqiAppfmtstyles* member = tqiAppfmtstyles::make(lib, style, parent, 0);
  if (b == kOpFindNumber) member->setbynumber(1);
  result.setitemref(member, 1);
  return true;
}

const bool gInstalled = (setlibstylesgroup(&stylesgroup), true);

}  // namespace
