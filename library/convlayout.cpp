// Old class layouts brought to the current class row: file classes'
// field definitions, field rows of windows, reports and search classes
// nested into their definition rows, the class-wide methods of version 3
// windows given to their fields, instance variables that were class-wide,
// and the order of the kind-specific steps (library/convwindow.cpp,
// library/convmenu.cpp).

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/util/linktab.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqcnums.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "library/convtext.h"

namespace {

constexpr int32_t kIdentShift = 1000;
constexpr short kConstructAttrib = 302;
constexpr short kEventAttrib = 300;
constexpr int32_t kInstanceVars = 126;
constexpr int32_t kClassVars = 121;
constexpr short kLinkRefresh = 7;
constexpr short kLinkNames = 8;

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
  // Running methods must not keep the class variables of the old layout.
  locptype loc;
  loc.app = cls.getfref().app;
  loc.cls = cls.getfref().cls + locptype::kClassBase;
  dmcDelfileno(loc, kClassVars);
}

// The v3.5 toolbar information of a window or menu becomes a toolbar class;
// a window shows it by name. 0, or kMsgConvertFailed when the toolbar
// could not be written.
short oldtoolbar(tqappfileStd* lib, int32_t cls, crbtype* row, bool window) {
  std::string name;
  const short err = copyfromv35(lib, cls, row, name);
  if (window && !name.empty()) {
    short e = 0;
    appfmt fmt(row, 0, lib, &e);
    if (crbtype* head = convrec::rowin(fmt.getfvalp(kFmtColHeader, 1), convrec::headdef(), convrec::kHeadColumns)) {
      fldval v;
      v.setchar(str255(name.c_str(), kCsetNative), 0);
      head->putfval(convrec::kHeadToolbarName, v);
    }
  }
  return err ? kMsgConvertFailed : 0;
}

// The class's method 0 constructs the class now.
void namemethod0(instfmt& cls) {
  if (cls.getscnt(0) == 0) return;
  cls.setsqnum(0, 0);
  cls.setseqnname(str255(convtext::attribname(kConstructAttrib).c_str(), kCsetNative));
}

// Method k of a version 3 window or report was field k's: its name names
// the field, its lines become the field's event method, and its help text
// the field's tooltip.
void givemethodstofields(instfmt& cls, appfmt& fmt) {
  const std::string event = convtext::attribname(kEventAttrib);
  const short fields = fmt.getownfldcnt();
  std::vector<instfmt::storedmethod> own;
  std::vector<uchar> index;
  cls.getgroup(0, own, index);
  lsttype* list = listin(fmt.getfvalp(kFmtColFields, 1));
  for (short k = 1; k <= fields && k < static_cast<short>(own.size()); ++k) {
    instfmt::storedmethod m = own[static_cast<size_t>(k)];
    fmt.setfldname(k, m.name);
    fldval help;
    if (methodparm(m.lines, kSqcOldHelp, false, help))
      if (crbtype* def = convrec::definitionrow(list, k, convrec::objectdef(), convrec::kObjColumns))
        def->putfval(convrec::kObjTooltip, help);
    if (m.lines.size() > 1) {
      m.name = str255(event.c_str(), kCsetNative);
      m.order = 1;
      cls.setgroup(k, {m}, {});
    }
    cls.setempty(0, k);
  }
  cls.checkscnt(0);
}

}  // namespace

short convertlayout(tqappfileStd* lib, int32_t number, crbtype* row, uchar fromVersion4, uchar& madelines) {
  madelines = 0;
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
      return 0;
    case kFmtWindow:
    case kFmtReport:
      nestfieldrows(fmt, kFmtColFields, kIdentShift);
      nestfieldrows(fmt, kFmtColBackground, kIdentShift);
      return 0;
    case kFmtMenu:
      madelines = convertmenulines(lib, number, row, fromVersion4) ? 1 : 0;
      return 0;
    default:
      return 0;
  }
}

short convertlayoutmethods(tqappfileStd* lib, instfmt& cls, uchar fromVersion4, uchar madelines) {
  const short type = cls.gettype();
  const fmtref ref = cls.getfref();
  std::shared_ptr<crbtype> row;
  if (type != kFmtWindow && type != kFmtReport && type != kFmtMenu && type != kFmtSearch) return 0;
  if (!aparr().findfmthan(lib, ref.cls, &row) || !row) return 0;
  short err = 0;
  appfmt fmt(row.get(), 0, lib, &err);
  short result = 0;
  switch (type) {
    case kFmtSearch:
      if (!fromVersion4) {
        movevariables(cls);
        setdesigntask(ref);
        linktabtype links(kLinkRefresh);
        cls.applylinktab(links, 1);
      }
      if (crbtype* head = convrec::rowin(fmt.getfvalp(kFmtColHeader, 1), convrec::searchheaddef(),
                                         convrec::kSearchHeadColumns)) {
        fldval none;
        none.setnull(kList, 0);
        head->putfval(convrec::kSearchHeadList, none);
      }
      break;
    case kFmtMenu:
      if (madelines) {
        namemethod0(cls);
        convertmenumethods(cls);
        movevariables(cls);
      }
      result = oldtoolbar(lib, ref.cls, row.get(), false);
      {
        linktabtype links(kLinkNames);
        cls.applylinktab(links, 1);
      }
      break;
    default:  // windows and reports
      if (!fromVersion4) {
        namemethod0(cls);
        givemethodstofields(cls, fmt);
        movevariables(cls);
      }
      result = convertwindowlayout(lib, cls, row.get(), fromVersion4);
      if (type == kFmtWindow)
        if (const short bar = oldtoolbar(lib, ref.cls, row.get(), true)) result = bar;
      break;
  }
  row->setaltered(1);
  return result;
}
