// The notation item of a menu instance, and the menu layer's answers to
// the root's group of installed menus (installed when the program loads).

#include "menus/tqimenuinst.h"

#include <iterator>

#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/menusvc.h"
#include "menus/menuinst.h"
#include "windows/wndopen.h"

namespace {

constexpr short kAttIdent = 25;
constexpr short kAttLines = 151;
constexpr short kAttTitle = 400;
constexpr short kAttPosition = 440;
constexpr short kAttInstalled = 450;
constexpr short kAttEnabled = 506;
// The numbers a menu item answers besides an instance's.
constexpr short kMenuAnums[] = {kAttPosition, kAttTitle, kAttEnabled, kAttLines};

constexpr short kOpGet = 0;
constexpr short kOpAssign = 9;
constexpr short kOpCanAssign = 10;

// The place a position past the last user menu asks for.
constexpr int32_t kLastPlace = 299;

// The position as a method reads it: the user menus counted from 1, a
// standard slot by its number, 0 out of the bar.
int32_t shownposition(const menuinst& menu) {
  const int32_t posn = menu.getposn();
  if (posn > menuinst::kLastStandard) return posn - menuinst::kLastStandard;
  return posn > 0 ? posn : 0;
}

}  // namespace

short* tqiMenuinst::attnum0() {
  // Built once, then only read by the items of every thread.
  static short* const table = tablewith(kMenuAnums, static_cast<int>(std::size(kMenuAnums)));
  return table;
}

tqiMenuinst::tqiMenuinst(appinst* inst, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(inst, kMenuinstItem, parent, attnum, attnum0(), ident) {}

tqiMenuinst* tqiMenuinst::make(appinst* inst, tqitemref* parent, short attnum) {
  return new tqiMenuinst(inst, parent, attnum, nullptr);
}

tqitemref* tqiMenuinst::dup1(int32_t* ident) const {
  auto* copy = new tqiMenuinst(nullptr, nullptr, anum(), ident);
  keeplevel(copy);
  copyflags(copy);
  return copy;
}

bool tqiMenuinst::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  auto* menu = dynamic_cast<menuinst*>(level());
  const bool own = a == kAttIdent || a == kAttLines || a == kAttTitle || a == kAttPosition || a == kAttInstalled ||
                   a == kAttEnabled;
  if (menu == nullptr || c != 0 || !own) return tqiAppinst::value1(a, b, c, vp, result);
  // A method of the menu's class may stand for an attribute.
  if (menu->attrib(this, a, b, c, vp, result)) return true;
  if (a == kAttLines) {
    // The lines are not reached through notation in this build: a method
    // is told so rather than given an empty group as if it had answered.
    if (b == kOpGet || (b >= 40 && b <= 49)) {
      setrterror(kErrNotAvailable);
      result.setitemref(nullptr, 0);
      return true;
    }
    return tqiAppinst::value1(a, b, c, vp, result);
  }
  if (b == kOpCanAssign) {
    result.setlong(a == kAttIdent || a == kAttInstalled ? 0 : 1);
    return true;
  }
  if (b == kOpGet) {
    switch (a) {
      case kAttIdent:
      case kAttPosition:
        result.setlong(shownposition(*menu));
        return true;
      case kAttInstalled:
        result.setlong(menu->getposn() > 0 ? 1 : 0);
        return true;
      case kAttEnabled:
        result.setlong(menu->isenabled(0) ? 1 : 0);
        return true;
      default:
        menu->gettitle(result);
        return true;
    }
  }
  if (b != kOpAssign) return tqiAppinst::value1(a, b, c, vp, result);
  fldval v;
  if (a == kAttPosition) {
    // A position constant, or a user menu place 1 to 99; anything else
    // puts the menu last.
    uchar ok = 0;
    int32_t posn = menuposition(*this, 1, vp, ok);
    if (!ok) posn = kLastPlace;
    menu->setposn(posn, 0);
    result.setlong(1);
  } else if (a == kAttEnabled && getparmval(1, vp, v)) {
    menu->setenable(0, v.getlong() != 0 ? 1 : 0);
    result.setlong(1);
  } else if (a == kAttTitle && getparmval(1, vp, v)) {
    result.setlong(menu->settitle(v) ? 1 : 0);
  } else if (a == kAttInstalled) {
    // Which task's menus go in and out of the bar is not built: said so.
    setrterror(kErrNotAvailable);
    result.setlong(0);
  } else {
    result.setlong(0);
  }
  return true;
}

namespace {

class installedmenus final : public menuinstservice {
 public:
  appinst* find(const locptype& loc, const strxxx& name) override { return menuinst::find(loc, name); }
  appinst* findposn(int32_t posn) override { return posn > 0 ? menuinst::find(posn) : nullptr; }
  bool next(appinst*& cursor) override {
    auto* m = dynamic_cast<menuinst*>(cursor);
    if (cursor != nullptr && m == nullptr) {
      cursor = nullptr;
      return false;
    }
    // The installed ones, the standard slots' among them.
    const bool more = menuinst::next(m, 0, 1, 0);
    cursor = m;
    return more;
  }
  appinst* install(const fmtref& cls, strxxx* name, int32_t posn, const locptype* loc, uchar* parms,
                   int32_t len) override {
    menuinst* open = name != nullptr ? menuinst::find(loc != nullptr ? *loc : locptype{}, *name)
                                     : menuinst::find(cls, 1);
    if (open != nullptr) {
      open->setposn(posn, 0);
      return open;
    }
    menuinst* made = nullptr;
    menuinst::open(cls, name, posn, 1, loc, parms, len, &made);
    return made;
  }
  bool remove(appinst* inst) override {
    auto* m = dynamic_cast<menuinst*>(inst);
    if (m == nullptr) return false;
    m->setposn(menuinst::kListed, 0);
    return true;
  }
  tqitemref* makeitem(appinst* inst, tqitemref* parent, short attnum) override {
    return tqiMenuinst::make(inst, parent, attnum);
  }
};

const bool kInstalled = (setmenuinstservice(new installedmenus), true);

}  // namespace
