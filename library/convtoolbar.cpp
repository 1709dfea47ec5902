// Toolbars that version 3.5 kept inside window and menu classes (column 14
// of their rows) become toolbar classes of their own: title, owner, the
// tools with their types, icons, texts, states and widths, and a method per
// tool that calls the method the old tool named. A file of its own because
// it makes a new class while another is being converted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqcnums.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "library/convtext.h"

namespace {

using namespace convrec;

constexpr int32_t kTextToolbarName = 19247;
constexpr int32_t kTextClickEvent = 31905;
constexpr short kKindEvents = 43;
constexpr short kKindNames = 4;
constexpr short kKindText = 16;
constexpr int32_t kIdentShift = 1000;

// Line n, column c of a list as the value stored there (null when none).
fldval* cell(lsttype* list, int32_t n, short c) {
  if (!list || n < 1 || n > list->linecnt() || c > list->colcnt()) return nullptr;
  fldval* v = nullptr;
  list->getcvalp(n, c, v, 0);
  return v == nullptr || v->isnull() || v->isempty() ? nullptr : v;
}

int32_t number(lsttype* list, int32_t n, short c) {
  fldval* v = cell(list, n, c);
  return v ? v->getlong() : 0;
}

std::string text(lsttype* list, int32_t n, short c) {
  fldval* v = cell(list, n, c);
  if (!v) return {};
  str255 s;
  v->getchar(s, 0);
  return std::string(s.view());
}

// Text stored as a calculation of text kind at loc; false when it does not
// tokenise (the column is then left).
bool puttext(crbtype* row, short column, const locptype& loc, const std::string& t) {
  fldval v;
  if (v.toksetcalc(loc, kKindText, kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size())) != 0)
    return false;
  row->putfval(column, v);
  return true;
}

// Tool types 1 to 5 of version 3.5 as current tool types.
int32_t tooltype(int32_t old, int32_t previous) {
  switch (old) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 6;
    default: return previous;
  }
}

}  // namespace

short copyfromv35(tqappfileStd* lib, int32_t source, crbtype* sourcerow, std::string& toolbar) {
  toolbar.clear();
  short err = 0;
  appfmt from(sourcerow, 0, lib, &err);
  fldval* v = from.getfvalp(kFmtColOldToolbar, 0);
  lsttype* info = v == nullptr || v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
  if (!info || info->linecnt() < 1) return 0;
  str255 name;
  classdir dir(lib);
  dir.getname(source, name);
  toolbar = convtext::withname(kTextToolbarName, std::string(name.view()));
  int32_t bar = 0;
  fmtty type = 0;
  // A name that is taken makes no toolbar. Asked first: a refused insert
  // would count as a failed write of the conversion's store transaction.
  const str255 barname(toolbar.c_str(), kCsetNative);
  if (dir.find(barname, bar, type, 1, 1)) return 0;
  if (const short inserted = dir.insert(barname, kFmtToolbar, bar)) return inserted;
  setdesigntask(fmtref{lib, bar});

  // Filled in memory and saved as any class, so that the records made in
  // its lists are written with it.
  if (const short loaded = lib->loadclass(bar)) return loaded;
  std::shared_ptr<crbtype> row;
  if (const short got = lib->getfmt(bar, row, 0); got || !row) return got ? got : kErrConvertSave;
  appfmt fmt(row.get(), 0, lib, &err);
  locptype loc;
  loc.app = lib;
  loc.cls = bar + locptype::kClassBase;
  if (crbtype* head = rowin(fmt.getfvalp(kFmtColHeader, 1), toolbardef(), kBarColumns)) {
    puttext(head, kBarTitle, loc, text(info, kOldBarTitle, 1));
    head->setlong(kBarOwner, number(info, kOldBarOwner, 1));
    head->setlong(kBarDraggable, number(info, kOldBarDraggable, 1) == 1 ? 1 : 0);
    head->setlong(kBarResizable, 0);
    head->setlong(kBarAccess, 0);
  }
  fldval* toolsval = cell(info, kOldBarTools, 1);
  // A copy: the cell is read-only, and a list made of its bytes would not
  // stay in it.
  std::unique_ptr<lsttype> owned(toolsval ? toolsval->getlist(1, 1, 0) : nullptr);
  lsttype* tools = owned.get();
  const int32_t count = number(info, kOldBarCount, 1);
  std::vector<std::string> methods;
  int32_t kind = 0;
  for (short a = 1; a <= count && a < kFirstSuperField; ++a) {
    fmt.getfldcrb(a, 1);
    fmt.setfldident(a, a + kIdentShift);
    const std::string toolname = text(tools, a, kOldToolName);
    if (toolname.empty())
      fmt.setdefaultfldname(a);
    else
      fmt.setfldname(a, str255(toolname.c_str(), kCsetNative));
    crbtype* tool = definitionrow(fmt.getfldcrb(a, 1), a, tooldef(), kToolColumns);
    if (!tool) continue;
    kind = tooltype(number(tools, a, kOldToolType), kind);
    const int32_t flags = number(tools, a, kOldToolFlags);
    tool->setlong(kToolType, kind);
    tool->setlong(kToolIcon, number(tools, a, kOldToolIcon));
    puttext(tool, kToolText, loc, text(tools, a, kOldToolText));
    tool->setlong(kToolWidth, number(tools, a, kOldToolWidth));
    tool->setlong(kToolEnabled, (flags & 1) ? 0 : 1);
    tool->setlong(kToolChecked, (flags & 4) ? 1 : 0);
    puttext(tool, kToolTooltip, loc, text(tools, a, kOldToolTooltip));
    tool->setlong(kToolAccess, 0);
    methods.push_back(text(tools, a, kOldToolMethod));
  }
  // Each tool's method runs the method the old tool named when clicked.
  instfmt cls(fmtref{lib, bar});
  std::string event = convtext::text(kTextClickEvent);
  event = event.substr(0, event.find(':'));
  for (size_t a = 0; a < methods.size(); ++a)
    if (!methods[a].empty())
      methodlines(cls, static_cast<short>(a + 1), "",
                  {{kSqcOnEvent, kKindEvents, event}, {kSqcCall, kKindNames, methods[a]}});
  cls.check(false);
  row->setaltered(1);
  const short saved = lib->save(bar, nullptr);
  lib->unload(bar);
  lib->release(bar);
  aparr().delfmthan(lib, bar, 0);
  return saved;
}
