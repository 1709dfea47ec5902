// The notation item of an open window instance.

#include "windows/tqiwndopen.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqctype.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/menusvc.h"
#include "engine/notation/valpass.h"
#include "fields/tqibobj.h"
#include "library/appfmt.h"
#include "library/fmtref.h"
#include "library/instance.h"
#include "library/tqiappfmt.h"
#include "windows/tqistatusbar.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wndbarsvc.h"
#include "windows/wndopen.h"

namespace {
// The root's attribute of its group of open windows, and a window's group
// of fields.
constexpr short kOpenWindows = 70;
constexpr short kFieldsGroup = 151;
constexpr short kBackGroup = 152;
// The window's menus, its toolbars and its status bar.
constexpr short kMenusGroup = 111;
constexpr short kToolbarsGroup = 118;
constexpr short kStatusBar = 800;
// The group operations that name a member of the bars' groups.
constexpr short kOpLast = 43, kOpPrevious = 48;
// The descriptions of the two groups and of adding and removing their
// members.
constexpr short kMenusDesc = 1985, kToolbarsDesc = 2004, kAddMenuDesc = 1972, kRemoveMenuDesc = 1940;
constexpr short kAddToolbarDesc = 1974, kAddToolbarBeforeDesc = 1976, kAddToolbarAfterDesc = 1975;
// The parameter counts of adding (least in the low byte, greatest in the
// high; adding with a leading parameter takes one more): a menu class and
// a position, which may be followed by more; a toolbar class.
constexpr short kMenuAddCounts = 0x7F01, kToolbarAddCounts = 0x101;

// What a window item answers besides an instance's: its group of fields,
// its enter-data state, and the window's own attributes (tqfWndopen's
// udAttrib), among them its event method (104), the class style flags
// (411 to 414), the enter-data-fixed flag (425), whether it is modeless
// (431), its minimise icon (805) and whether it is a drawer or a sheet
// (1121, 1122).
constexpr short kWindowAnums[] = {151, 152, 111, 118, 800, 474, 400, 401, 402, 403, 404, 446, 427, 428, 429, 1151, 430,
                                  821, 822, 823, 804, 327, 405, 406, 407, 408, 424, 426, 431, 409, 410, 498, 499,
                                  411, 412, 413, 414, 425, 416, 417, 464, 494, 759, 760, 1019, 1054, 1055, 470, 509,
                                  104, 154, 212, 1095, 415, 434, 584, 597, 654, 655, 656, 805, 811, 812, 813, 899, 906,
                                  1092, 1100, 1121, 1122};
}  // namespace

short* tqiWndopen::attnum0() {
  // Built once, then only read by the items of every thread.
  static short* const table = tablewith(kWindowAnums, static_cast<int>(std::size(kWindowAnums)));
  return table;
}

tqiWndopen::tqiWndopen(wndinst* inst, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(inst, kWndopenItem, parent, attnum, attnum0(), ident) {}

tqiWndopen* tqiWndopen::make(wndinst* inst, tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = makegroup();
  return new tqiWndopen(inst, parent, attnum, nullptr);
}

tqiWndopen* tqiWndopen::make(tqfWndopen* window, tqitemref* parent, short attnum) {
  return make(window ? window->getinst() : nullptr, parent, attnum);
}

tqitemref* tqiWndopen::makegroup() {
  tqitemref* root = tqitemref::makeroot();
  if (root == nullptr) return nullptr;
  const locptype none;
  return root->makeattitem(none, kOpenWindows, 0);
}

tqitemref* tqiWndopen::dup1(int32_t* ident) const {
  auto* self = const_cast<tqiWndopen*>(this);
  superinst* at = self->level();
  auto* copy = new tqiWndopen(at ? static_cast<wndinst*>(at) : nullptr, nullptr, anum(), ident);
  copy->mCurrent = mCurrent;
  return copy;
}

bool tqiWndopen::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqfWndopen* const window = getsvar();
  if (window == nullptr) return tqiAppinst::value1(a, b, c, vp, result);
  if (a == kFieldsGroup) return tqiWndopenobj::fieldsgroup(*this, window, nullptr, a, b, c, vp, result);
  if (a == kBackGroup) return tqiBobj::bobjsgroup(*this, window, a, b, c, vp, result);
  if (a == kMenusGroup || a == kToolbarsGroup) return barsgroup(window, a, b, c, vp, result);
  // The instance answers first (a method of its class may stand for an
  // attribute), then the window.
  if (superinst* const at = level(); at && at->attrib(this, a, b, c, vp, result)) return true;
  if (tqiWndopenobj::currentassign(mCurrent != 0, a, b, c, vp, *this, result)) return true;
  if (window->headattrib(this, a, b, c, vp, result)) return true;
  return tqiAppinst::value1(a, b, c, vp, result);
}

tqitemref* tqiWndopen::makeattitem1(const locptype& loc, short anum) {
  tqfWndopen* const window = anum == kStatusBar ? getsvar() : nullptr;
  if (window == nullptr) return tqiAppinst::makeattitem1(loc, anum);
  return tqiStatusBar::make(window, this, anum);
}

tqitemref* tqiWndopen::attitem(tqitemref* owner, const locptype& loc, short anum) {
  tqitemref* const made = owner != nullptr ? owner->makeattitem(loc, anum, 0) : nullptr;
  if (made == nullptr) delete owner;
  return made;
}

tqitemref* tqiWndopen::attitem(tqfWndopen* window, const locptype& loc, short anum) {
  return attitem(make(window, nullptr, 0), loc, anum);
}

bool tqiWndopen::barsgroup(tqfWndopen* window, short a, short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  const bool menus = a == kMenusGroup;
  const short kind = menus ? kWndMenuItem : kToolgroupinstItem;
  const bool adds = b == kOpAdd || b == kOpAddBefore || b == kOpAddAfter;
  // The group item of the request's chain, else a new one.
  tqitemref* const asked = vp.item ? vp.item->findparent(a, a) : nullptr;
  const locptype none;
  auto group = [&]() -> tqitemref* {
    return asked ? asked->dup(nullptr) : attitem(window, vp.location ? *vp.location : none, a);
  };
  if (b == kOpGroup) {
    result.setitemref(group(), 1);
    return true;
  }
  if (b == attnums::kDesc) {
    str255 text;
    attnums::getdescstr(menus ? kMenusDesc : kToolbarsDesc, text);
    result.setchar(text, 0);
    return true;
  }
  // Adding a toolbar can always be asked; adding a menu with a leading
  // parameter cannot.
  if (adds && c == attnums::kCanDo) {
    result.setlong(menus && b != kOpAdd ? 0 : 1);
    return true;
  }
  const bool finds = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext ||
                     (!menus && (b == kOpLast || b == kOpPrevious));
  // What the common handling is told of the operation when this group
  // answers nothing.
  auto common = [&]() {
    short counts = 0, desc = 0;
    uchar runs = finds ? 1 : 0;
    if (adds) {
      counts = menus ? kMenuAddCounts : kToolbarAddCounts;
      desc = menus ? kAddMenuDesc : b == kOpAdd ? kAddToolbarDesc : b == kOpAddBefore ? kAddToolbarBeforeDesc
                                                                                      : kAddToolbarAfterDesc;
      runs = 1;
    } else if (b == kOpRemove && menus) {
      desc = c != 0 ? kRemoveMenuDesc : 0;
      runs = 1;
    }
    group1(kind, counts, runs, desc, a, b, c, vp, result);
    return true;
  };
  if (c != 0 || (!finds && !adds && b != kOpRemove)) return common();

  // The bar's members left to right; a window's toolbars are counted in
  // the order they opened in, while last and previous follow the bar.
  const std::vector<appinst*> onbar =
      menus ? wndbarsvc().barmenus(window->getmenubarfield()) : wndbarsvc().bargroups(window->gettoolbarfield());
  const std::vector<appinst*> held =
      menus || b == kOpLast || b == kOpPrevious ? onbar : wndbarsvc().windowgroups(window);
  const auto count = static_cast<int32_t>(held.size());
  // Whether parameter n is a member's item, and its live instance (null
  // once it closed).
  const auto named = [&](short n, bool* item = nullptr) -> appinst* {
    fldval v;
    tqitemref* const at = getparmval(n, vp, v) ? v.getliveitem() : nullptr;
    superinst* inst = nullptr;
    const bool member = at != nullptr && at->kind() == kind && at->hascustomatt(&inst);
    if (item != nullptr) *item = member;
    return member && inst != nullptr && superinst::isvalid(inst) ? static_cast<appinst*>(inst) : nullptr;
  };
  // The position (from 1) in held of the member parameter 1 names, 0 when
  // it names none of them.
  const auto given = [&]() -> int32_t {
    appinst* const inst = named(1);
    for (int32_t n = 1; n <= count && inst != nullptr; ++n)
      if (held[static_cast<size_t>(n - 1)] == inst) return n;
    return 0;
  };
  if (b == kOpRemove) {
    appinst* const member = named(1);
    result.setlong(member != nullptr && (menus ? wndbarsvc().removemenu(window, member)
                                                : wndbarsvc().removetoolgroup(window, member))
                       ? 1
                       : 0);
    return true;
  }
  appinst* member = nullptr;
  int32_t found = 0;
  if (adds) {
    fmtref cls;
    const short at = b == kOpAdd ? 1 : 2;
    if (!barclass(window, at, menus ? kFmtMenu : kFmtToolbar, vp, cls)) return common();
    if (menus) {
      fldval v;
      const int64_t position = getparmval(static_cast<short>(at + 1), vp, v) && !v.isnull() ? v.getlong() : 0;
      const wndbarservice::added r =
          wndbarsvc().addmenu(window, cls, static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX)), member);
      if (r == wndbarservice::added::full) {
        result.setlong(0);
        return true;
      }
    } else {
      appinst* anchor = nullptr;
      if (b != kOpAdd) {
        appinst* const by = named(1);
        const auto it = std::find(onbar.begin(), onbar.end(), by);
        if (by == nullptr || it == onbar.end()) return common();
        anchor = b == kOpAddBefore ? by : std::next(it) != onbar.end() ? *std::next(it) : nullptr;
      }
      member = wndbarsvc().addtoolgroup(window, cls, anchor);
    }
    if (member == nullptr) return common();
  } else {
    if (b == kOpFindName) {
      fldval v;
      str255 name;
      if (getparmval(1, vp, v) && !v.isnull()) v.getchar(name, 0);
      // By its class's name; else by the instance's own, which its item is
      // written by.
      for (const bool byclass : {true, false})
        for (int32_t n = 1; n <= count && found == 0 && !name.empty(); ++n) {
          appinst* const inst = held[static_cast<size_t>(n - 1)];
          str255 said;
          if (byclass)
            instfmt::getclassname(inst->getfref(), said);
          else
            inst->getname(said);
          if (said.view() == name.view() && (menus || !inst->checkprivate(0))) found = n;
        }
    } else if (b == kOpFindNumber) {
      fldval v;
      const int64_t n = getparmval(1, vp, v) && !v.isnull() ? v.getlong() : 0;
      if (n >= 1 && n <= count) found = static_cast<int32_t>(n);
    } else if (b == kOpFirst) {
      found = count >= 1 && !onbar.empty() ? 1 : 0;
    } else if (b == kOpLast) {
      found = given() != 0 ? count : 0;
    } else if (b == kOpNext) {
      // A menu no longer on the bar stands before the first; a toolbar must
      // be one of the window's.
      bool item = false;
      named(1, &item);
      const int32_t at = given();
      if ((at != 0 || (menus && item)) && at < count) found = at + 1;
    } else {
      found = std::max(given() - 1, 0);
    }
    if (found == 0) return common();
    member = held[static_cast<size_t>(found - 1)];
  }
  // A member found by number is written by its number: a menu's place on
  // the bar, a toolbar's place among the window's.
  const bool bynumber = b == kOpFindNumber;
  tqitemref* const parent = group();
  tqitemref* const item =
      parent == nullptr ? nullptr
      : menus         ? wndbarsvc().makemenuitem(window, member, parent)
                      : toolbarinsts().makeitem(member, static_cast<short>(bynumber ? found : 0), parent, 0);
  if (item != nullptr && bynumber) item->setbynumber(1);
  result.setitemref(item, item != nullptr ? 1 : 0);
  return true;
}

bool tqiWndopen::barclass(tqfWndopen* window, short n, short type, valpasstype& vp, fmtref& cls) {
  fldval v;
  if (!getparmval(n, vp, v)) return false;
  if (auto* item = dynamic_cast<tqiAppfmt*>(v.getliveitem())) {
    if (item->fmttype() != type) return false;
    cls = item->fref();
    return true;
  }
  str255 name;
  if (!v.isnull()) v.getchar(name, 0);
  if (name.empty()) return false;
  locptype loc;
  loc.app = window->getfref().app;
  loc.cls = window->getfref().cls + locptype::kClassBase;
  short number = 0;
  return sqctype::getfrefline(name, window->getfref(), loc, cls, number, 0, 0, type, 0, 0) == 0 && cls.app != nullptr;
}

tqfWndopen* tqiWndopen::getsvar() {
  superinst* at = level();
  return at ? static_cast<wndinst*>(at)->getwindow() : nullptr;
}

tqfWndopen* tqiWndopen::windowof(tqitemref* item) {
  if (item == nullptr || item->kind() != kWndopenItem) return nullptr;
  superinst* at = nullptr;
  item->hascustomatt(&at);
  appinst* top = at ? at->gettop() : nullptr;
  if (top == nullptr || static_cast<superinst*>(top) != at || !appinst::isvalid(top, top->ident(), 1, 0)) return nullptr;
  auto* inst = dynamic_cast<wndinst*>(top);
  return inst ? inst->getwindow() : nullptr;
}
