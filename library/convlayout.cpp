// Old class layouts brought to the current class row: file classes'
// field definitions, field rows of windows, reports and search classes
// nested into their definition rows. What needs the window, report, menu
// and toolbar class records (header colours, field types and borders, menu
// lines held as methods, toolbars held in windows and menus) waits for
// those records: such classes are reported and keep that part as it was.

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/util/linktab.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/convert.h"
#include "library/convtext.h"

namespace {

constexpr int32_t kIdentShift = 1000;
constexpr short kConstructAttrib = 302;
constexpr short kEventAttrib = 300;
constexpr int32_t kInstanceVars = 126;
constexpr int32_t kClassVars = 121;

lsttype* listin(fldval* v) { return v == nullptr || v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0); }

// Lines of a field list that are still whole definitions (version 3) become
// field rows holding them in column 5; idents move up by shift. Lines that
// are field rows already are kept as they are.
void nestfieldrows(appfmt& fmt, short column, int32_t shift) {
  fldval* value = fmt.getfvalp(column, 0);
  lsttype* old = listin(value);
  if (!old) return;
  rdeftype* olddef = old->getrdef();
  // A list of the field row's own definition needs nothing.
  if (!olddef || olddef->fldcnt() == appfmt::getfldffmt()->fldcnt()) {
    fldval* first = nullptr;
    if (old->linecnt() == 0) return;
    old->getcvalp(1, kFldColDefinition, first, 0);
    if (first && !first->isnull() && !first->isempty()) return;
  }
  short err = 0;
  auto* made = new lsttype(listVariable, appfmt::getfldffmt(), 0, 1, err);
  std::unique_ptr<lsttype> owned(made);
  if (err || made->lstexp(old->linecnt(), 0)) return;
  const short cols = old->colcnt();
  for (int32_t line = 1; line <= old->linecnt(); ++line) {
    short e = 0;
    auto* row = new crbtype(olddef, 0, 1, e);
    std::unique_ptr<crbtype> rowowned(row);
    if (e) return;
    for (short c = 1; c <= cols; ++c) {
      fldval* cell = nullptr;
      old->getcvalp(line, c, cell, 0);
      if (cell) row->putfval(c, *cell);
    }
    fldval ident;
    old->getcval(line, 1, kInteger, 0, ident);
    fldval v;
    v.setlong(ident.getlong() + shift);
    made->putcval(line, kFldColIdent, v);
    fldval nested;
    nested.setcrbptr(rowowned.release(), 1);
    made->putcval(line, kFldColDefinition, nested);
  }
  fmt.getfvalp(column, 1)->setlist(owned.release(), 1, 0);
}

// The instance variables of an old class were class-wide: they become its
// class variables, and its methods refer to them as such.
void movevariables(instfmt& cls) {
  rdeftype* ivars = cls.getvardef(kInstanceVars);
  if (!ivars || ivars->fldcnt() == 0) return;
  cls.setvardef(kClassVars, ivars);
  cls.setvardef(kInstanceVars, nullptr);
  linktabtype moved(6);
  cls.applylinktab(moved, 1);
}

// What waits for the class records of windows and reports, menus, search
// classes and toolbars (each answers that it is not built, never success):
// a window's or report's header colours, field types, colours, borders,
// rectangles and sections, table data, its toolbar of version 3.5 (a
// toolbar class made from column 14) and the order of its background
// objects; a menu's lines made of its methods 0 to 20 (title, shortcut,
// styles, flags, cascade, help text), their calls of its methods and its
// toolbar; the list a search class's header row keeps (column 6).
short windowrecordlayout(appfmt&, uchar) { return kErrLayoutNotBuilt; }
short menurecordlayout(appfmt&, uchar) { return kErrLayoutNotBuilt; }
short searchheadlayout(appfmt&) { return kErrLayoutNotBuilt; }

}  // namespace

short convertlayout(tqappfileStd* lib, int32_t number, crbtype* row, uchar fromVersion4) {
  (void)number;
  short err = 0;
  appfmt fmt(row, 0, lib, &err);
  switch (fmt.getfmtty()) {
    case kFmtFile:
      if (!fromVersion4) {
        fldval* v = fmt.getfvalp(kFmtColFileFields, 1);
        if (rdeftype* def = v->isnull() || v->isempty() ? nullptr : v->getrdef(0, 1)) def->convtov4();
      }
      return 0;
    case kFmtSearch:
      if (!fromVersion4) nestfieldrows(fmt, kFmtColFields, 0);
      setdesigntask(fmtref{lib, number});
      return searchheadlayout(fmt);
    case kFmtWindow:
    case kFmtReport:
      if (!fromVersion4) {
        nestfieldrows(fmt, kFmtColFields, kIdentShift);
        nestfieldrows(fmt, kFmtColBackground, kIdentShift);
      }
      return windowrecordlayout(fmt, fromVersion4);
    case kFmtMenu:
      return menurecordlayout(fmt, fromVersion4);
    default:
      return 0;
  }
}

void convertlayoutmethods(tqappfileStd* lib, instfmt& cls, uchar fromVersion4) {
  const short type = cls.gettype();
  if (fromVersion4) return;
  if (type == kFmtSearch || type == kFmtMenu) {
    // A menu's method 0 (its title) constructs it now.
    if (type == kFmtMenu && cls.getscnt(0) > 0) {
      cls.setsqnum(0, 0);
      cls.setseqnname(str255(convtext::attribname(kConstructAttrib).c_str(), kCsetNative));
    }
    movevariables(cls);
    return;
  }
  if (type != kFmtWindow && type != kFmtReport) return;
  const fmtref ref = cls.getfref();
  std::shared_ptr<crbtype> row;
  if (!aparr().findfmthan(lib, ref.cls, &row) || !row) return;
  short err = 0;
  appfmt fmt(row.get(), 0, lib, &err);
  // The class's method 0 is its construct method.
  if (cls.getscnt(0) > 0) {
    cls.setsqnum(0, 0);
    cls.setseqnname(str255(convtext::attribname(kConstructAttrib).c_str(), kCsetNative));
  }
  // Method k of the class was field k's: its name names the field, and its
  // lines become the field's event method.
  const std::string event = convtext::attribname(kEventAttrib);
  const short fields = fmt.getfldcnt(0);
  std::vector<instfmt::storedmethod> own;
  std::vector<uchar> index;
  cls.getgroup(0, own, index);
  for (short k = 1; k <= fields && k < static_cast<short>(own.size()); ++k) {
    instfmt::storedmethod m = own[static_cast<size_t>(k)];
    fmt.setfldname(k, m.name);
    if (m.lines.size() > 1) {
      m.name = str255(event.c_str(), kCsetNative);
      m.order = 1;
      cls.setgroup(k, {m}, {});
    }
    cls.setempty(0, k);
  }
  cls.checkscnt(0);
  movevariables(cls);
}
