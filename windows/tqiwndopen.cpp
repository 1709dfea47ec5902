// The notation item of an open window instance.

#include "windows/tqiwndopen.h"

#include <iterator>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/group1.h"
#include "engine/notation/menusvc.h"
#include "engine/notation/valpass.h"
#include "fields/tqibobj.h"
#include "library/instance.h"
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

// What a window item answers besides an instance's: its group of fields,
// its enter-data state, and the window's own attributes (tqfWndopen's
// udAttrib).
constexpr short kWindowAnums[] = {151, 152, 111, 118, 800, 474, 400, 401, 402, 403, 404, 446, 427, 1151, 430, 821, 822, 823, 804, 327, 405, 406, 407, 408, 424, 426};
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
  return new tqiWndopen(at ? static_cast<wndinst*>(at) : nullptr, nullptr, anum(), ident);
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
  if (window->headattrib(this, a, b, c, vp, result)) return true;
  return tqiAppinst::value1(a, b, c, vp, result);
}

tqitemref* tqiWndopen::makeattitem1(const locptype& loc, short anum) {
  tqfWndopen* const window = anum == kStatusBar ? getsvar() : nullptr;
  if (window == nullptr) return tqiAppinst::makeattitem1(loc, anum);
  return tqiStatusBar::make(window, this, anum);
}

bool tqiWndopen::barsgroup(tqfWndopen* window, short a, short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  const bool menus = a == kMenusGroup;
  const bool member = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext ||
                      (!menus && (b == kOpLast || b == kOpPrevious));
  if (c != 0 || (b != kOpGroup && !member)) {
    // Menus and tool groups come with the window's class: methods do not
    // add or remove them here.
    group1(menus ? kWndMenuItem : kToolgroupinstItem, 0, member ? 1 : 0, 0, a, b, c, vp, result);
    return true;
  }
  // The group item of the request's chain, else a new one.
  tqitemref* const asked = vp.item ? vp.item->findparent(a, a) : nullptr;
  const locptype none;
  auto group = [&]() -> tqitemref* {
    if (asked) return asked->dup(nullptr);
    tqitemref* const owner = make(window, nullptr, 0);
    tqitemref* const made = owner->makeattitem(vp.location ? *vp.location : none, a, 0);
    if (made == nullptr) delete owner;
    return made;
  };
  if (b == kOpGroup) {
    result.setitemref(group(), 1);
    return true;
  }
  const std::vector<appinst*> held =
      menus ? wndbarsvc().barmenus(window->getmenubarfield()) : wndbarsvc().bargroups(window->gettoolbarfield());
  const auto count = static_cast<int32_t>(held.size());
  // The position (from 1) of the member parameter 1 names, 0 when it names
  // none of the bar's.
  const auto given = [&]() -> int32_t {
    fldval v;
    tqitemref* const at = getparmval(1, vp, v) ? v.getliveitem() : nullptr;
    superinst* inst = nullptr;
    if (at == nullptr || at->kind() != (menus ? kWndMenuItem : kToolgroupinstItem) || !at->hascustomatt(&inst))
      return 0;
    for (int32_t n = 1; n <= count; ++n)
      if (static_cast<superinst*>(held[static_cast<size_t>(n - 1)]) == inst) return n;
    return 0;
  };
  int32_t found = 0;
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
    found = count >= 1 ? 1 : 0;
  } else if (b == kOpLast) {
    found = given() != 0 ? count : 0;
  } else if (b == kOpNext) {
    // A menu no longer on the bar stands before the first; a toolbar must
    // be one of the window's.
    const int32_t at = given();
    if ((at != 0 || menus) && at < count) found = at + 1;
  } else {
    found = given() - 1;
    if (found < 0) found = 0;
  }
  if (found == 0) {
    result.setitemref(nullptr, 0);
    return true;
  }
  appinst* const inst = held[static_cast<size_t>(found - 1)];
  tqitemref* const parent = group();
  tqitemref* const item =
      parent == nullptr ? nullptr
      : menus         ? wndbarsvc().makemenuitem(window, inst, parent)
                      : toolbarinsts().makeitem(inst, static_cast<short>(b == kOpFindNumber ? found : 0), parent, 0);
  result.setitemref(item, item != nullptr ? 1 : 0);
  return true;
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
