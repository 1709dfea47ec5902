// The notation item of a menu instance, and the menu layer's answers to
// the root's group of installed menus (installed when the program loads).

#include "menus/tqimenuinst.h"

#include <iterator>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/groupitem.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/valpass.h"
#include "engine/notation/menusvc.h"
#include "engine/notation/nottokens.h"
#include "library/instlib.h"
#include "menus/classlines.h"
#include "library/inherit.h"
#include "library/tqiappfmtobj.h"
#include "menus/menufmt.h"
#include "library/convrecords.h"
#include "core/data/crbtype.h"
#include "menus/groupmember.h"
#include "library/appfmt.h"
#include "menus/menuinst.h"
#include "menus/wndbars.h"
#include "windows/tqiwndopen.h"
#include "windows/wndopen.h"

namespace {

constexpr short kAttLines = kAttObjs;
constexpr short kAttInstalled = 450;
constexpr short kAttDeferred = 1158;
// The numbers a menu item answers besides an instance's.
constexpr short kMenuAnums[] = {kAttOrder, kAttTitle, kAttEnabled, kAttLines, kAttInstalled, kAttAccess, 578, 759,
                                kAttDeferred};


constexpr short kAttCascadeMenu = 572;
constexpr short kAttCopyLine = 9;
// The numbers a line item answers besides the common ones.
constexpr short kLineAnums[] = {kAttOrder, kAttText, kAttEnabled, kAttChecked, 576, 577, 467, kAttCascade,
                                kAttAccess, 578, 759, kAttCascadeMenu, 250, 900, 901, 984};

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

namespace {

// A menu of a task other than the built-in one is installed while it has
// a place to go to in the bar when its task is active; the built-in task's
// while it stands in the bar.
bool isinstalled(const menuinst& menu) {
  if (appinst::builtintask == nullptr || menu.gettaskinst() == appinst::builtintask) return menu.getposn() > 0;
  return menu.taskposn() > 0;
}

// Installs a menu of the running method's task (a menu of another task is
// left alone: false): it remembers where it stands (the end of the bar when
// it stands nowhere) and stands there while its task is the active task,
// out of the bar otherwise. Uninstalling forgets the place: the menu stays
// where it stands and no longer follows its task's activation.
bool install(menuinst& menu, bool on) {
  if (menu.gettaskinst() != currenttask()) return false;
  if (!on) {
    menu.settaskposn(0);
    return true;
  }
  const int32_t place = menu.getposn() > 0 ? menu.getposn() : menuinst::kBarEnd;
  menu.settaskposn(place);
  menu.setposn(menu.gettaskinst() == appinst::activetask ? place : menuinst::kListed, 0);
  return true;
}

}  // namespace

bool tqiMenuinst::headattrib(menuinst& menu, short a, short b, valpasstype& vp, fldval& result) {
  if (a == kAttDeferred) {
    fldval v;
    if (b == kOpGet) result.setlong(menu.deferred() ? 1 : 0);
    else if (b == kOpCanAssign) result.setlong(1);
    else if (b == kOpAssign && getparmval(1, vp, v)) {
      menu.setdeferred(v.getlong() != 0 ? 1 : 0);
      result.setlong(1);
    } else return false;
    return true;
  }
  bool handled = false, changed = false;
  menu.oncopy([&](appfmt& fmt) { handled = menufmt(fmt, menu.getfref()).headattrib(this, a, b, vp, result, changed); });
  if (changed && a == kAttAccess) menu.checkusers(0);
  return handled;
}

tqiMenuinst::tqiMenuinst(appinst* inst, tqitemref* parent, short attnum, int32_t* ident)
    : tqiMenuinst(inst, kMenuinstItem, parent, attnum, ident) {}

tqiMenuinst::tqiMenuinst(appinst* inst, itemtype kind, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(inst, kind, parent, attnum, attnum0(), ident) {}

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
  const bool own = a == kAttIdent || a == kAttLines || a == kAttTitle || a == kAttOrder || a == kAttInstalled ||
                   a == kAttEnabled;
  if (menu != nullptr && c == 0 && !own && headattrib(*menu, a, b, vp, result)) return true;
  if (menu == nullptr || c != 0 || !own) return tqiAppinst::value1(a, b, c, vp, result);
  // A method of the menu's class may stand for an attribute.
  if (menu->attrib(this, a, b, c, vp, result)) return true;
  if (a == kAttLines) return tqiMenuinstobj::linesgroup(*this, menu, a, b, c, vp, result);
  if (b == kOpCanAssign) {
    result.setlong(a == kAttIdent ? 0 : 1);
    return true;
  }
  if (b == kOpGet) {
    switch (a) {
      case kAttIdent:
      case kAttOrder:
        result.setlong(shownposition(*menu));
        return true;
      case kAttInstalled:
        result.setlong(isinstalled(*menu) ? 1 : 0);
        return true;
      case kAttEnabled:
        // On a window's menu bar the bar says whether its title is enabled.
        if (tqfWndMenubar* bar = menu->bar())
          result.setlong(bar->isMenuEnabled(bar->position(menu->getfref())) ? 1 : 0);
        else
          result.setlong(menu->isenabled(0) ? 1 : 0);
        return true;
      default:
        menu->gettitle(result);
        return true;
    }
  }
  if (b != kOpAssign) return tqiAppinst::value1(a, b, c, vp, result);
  fldval v;
  if (a == kAttOrder) {
    // A position constant, or a user menu place 1 to 99; anything else
    // puts the menu last.
    uchar ok = 0;
    int32_t posn = menuposition(*this, 1, vp, ok);
    if (!ok) posn = kLastPlace;
    menu->setposn(posn, 0);
    result.setlong(1);
  } else if (a == kAttEnabled && getparmval(1, vp, v)) {
    if (tqfWndMenubar* bar = menu->bar())
      bar->enable(bar->position(menu->getfref()), v.getlong() != 0 ? 1 : 0);
    else
      menu->setenable(0, v.getlong() != 0 ? 1 : 0);
    result.setlong(1);
  } else if (a == kAttTitle && getparmval(1, vp, v)) {
    result.setlong(menu->settitle(v) ? 1 : 0);
  } else if (a == kAttInstalled && getparmval(1, vp, v)) {
    result.setlong(install(*menu, v.getlong() != 0) ? 1 : 0);
  } else {
    result.setlong(0);
  }
  return true;
}

namespace {
constexpr short kAttMenusOfWindow = 111;
constexpr short kOpCanRun = kOpCanDo;
}  // namespace

tqiWndMenu::tqiWndMenu(tqfWndopen* window, appinst* menu, tqitemref* parent, short attnum, int32_t* ident)
    : tqiMenuinst(menu, kWndMenuItem, parent, attnum, ident),
      mWindow(window) {}

tqiWndMenu* tqiWndMenu::make(tqfWndopen* window, appinst* menu, tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = makegroup(window);
  return new tqiWndMenu(window, menu, parent, attnum, nullptr);
}

tqitemref* tqiWndMenu::makegroup(tqfWndopen* window) {
  return tqfld::isValid(window) ? tqiWndopen::attitem(window, locptype{}, kAttMenusOfWindow) : nullptr;
}

tqfWndopen* tqiWndMenu::getwindow() const {
  return mWindow.live();
}

tqitemref* tqiWndMenu::dup1(int32_t* ident) const {
  auto* copy = new tqiWndMenu(nullptr, nullptr, nullptr, anum(), ident);
  keeplevel(copy);
  copy->mWindow = mWindow;
  copyflags(copy);
  return copy;
}

bool tqiWndMenu::isequal(const locptype& loc, tqitemref* other) {
  auto* menu = dynamic_cast<tqiWndMenu*>(other);
  return menu != nullptr && liveident(other) != 0 && menu->mWindow == mWindow && tqiAppinst::isequal(loc, other);
}

bool tqiWndMenu::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  // While the menu lives its instance's item answers, but for the item
  // itself, its group and its number, which need the window: the number is
  // its place on the bar, as finding it by number takes it.
  const bool place = a == kAttIdent || a == kAttOrder;
  if (level() != nullptr && a != 0 && a != kAttGroup && !place) return tqiMenuinst::value1(a, b, c, vp, result);
  tqfWndopen* const window = getwindow();
  if (window == nullptr || c != 0) return tqiAppinst::value1(a, b, c, vp, result);
  if (place && (b == kOpGet || b == kOpCanRun)) {
    auto* const bar = dynamic_cast<tqfWndMenubar*>(window->getmenubarfield());
    superinst* const menu = level();
    const int16_t at = bar != nullptr && menu != nullptr ? bar->position(menu->getfref()) : 0;
    if (at == 0) return tqiAppinst::value1(a, b, c, vp, result);
    result.setlong(b == kOpCanRun ? 1 : at);
    return true;
  }
  if (a == 0 && b == kOpGet) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  if (a == kAttGroup && b == kOpGet) {
    tqitemref* const group = makegroup(window);
    result.setitemref(group, group != nullptr ? 1 : 0);
    return true;
  }
  if (a == kAttGroup && b == kOpCanRun) {
    result.setlong(1);
    return true;
  }
  return tqiAppinst::value1(a, b, c, vp, result);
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
  appinst* install(const classref& cls, strxxx* name, int32_t posn, const locptype* loc, uchar* parms,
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
    // The menu is closed, as the class commands that remove menus close
    // theirs: nothing else would ever free one taken out of the bar, and
    // it would still be found by its name, with its lines, and removed
    // again. Closing takes it out of the bar (putting back a built-in menu
    // it stood in for); one whose class refuses to close stays as it is.
    return m->close(1, 1, 0);
  }
  tqitemref* makeitem(appinst* inst, tqitemref* parent, short attnum) override {
    return tqiMenuinst::make(inst, parent, attnum);
  }
};

const bool kInstalled = (setmenuinstservice(new installedmenus), true);

}  // namespace

// ---------------------------------------------------------------- lines

short* tqiMenuinstobj::attnum0() {
  // Built once, never freed: items of every thread read it.
  static short* table = attnums::newtable(kLineAnums, static_cast<int>(std::size(kLineAnums)));
  return table;
}

tqiMenuinstobj::tqiMenuinstobj(menuinst* menu, short n, tqitemref* parent, int32_t* ident)
    : tqitemref(kMenuinstobjItem, parent, 0, attnum0(), ident),
      mMenu(superinst::isvalid(menu) ? menu : nullptr),
      mUnique(mMenu ? mMenu->ident() : 0),
      mLineIdent(mMenu ? mMenu->lineident(n) : 0) {}

tqiMenuinstobj* tqiMenuinstobj::make(const locptype& loc, menuinst* menu, short n, tqitemref* parent) {
  if (parent == nullptr) {
    tqitemref* owner = tqiMenuinst::make(menu, nullptr, 0);
    parent = owner->makeattitem(loc, kAttLines, 0);
    if (parent == nullptr) delete owner;
  }
  return new tqiMenuinstobj(menu, n, parent, nullptr);
}

menuinst* tqiMenuinstobj::getmenu() const {
  return mMenu != nullptr && superinst::isvalid(mMenu, mUnique) ? mMenu : nullptr;
}

short tqiMenuinstobj::getline() const {
  menuinst* menu = getmenu();
  if (menu == nullptr) return 0;
  if (mKeptLine > 0) return mKeptLine <= menu->linecount() ? mKeptLine : static_cast<short>(0);
  return mLineIdent != 0 ? menu->findline(mLineIdent) : static_cast<short>(0);
}

tqitemref* tqiMenuinstobj::dup1(int32_t* ident) const {
  auto* copy = new tqiMenuinstobj(nullptr, 0, nullptr, ident);
  copy->mMenu = mMenu;
  copy->mUnique = mUnique;
  copy->mLineIdent = mLineIdent;
  copy->mKeptLine = mKeptLine;
  copyflags(copy);
  return copy;
}

bool tqiMenuinstobj::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0 || !bynumber() || getmenu() == nullptr) return tqitemref::token1(loc, capacity, buf, len);
  const int32_t n = mKeptLine > 0 ? mKeptLine : mLineIdent;
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, n, implied(), bynumber());
}

bool tqiMenuinstobj::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  auto* line = dynamic_cast<tqiMenuinstobj*>(other);
  return line != nullptr && line->mMenu == mMenu && line->mUnique == mUnique && line->getline() == getline();
}

namespace {

// The line of the instance the line item of parameter 1 names, 0 for none.
short lineofparm(tqitemref& owner, menuinst* menu, valpasstype& vp) {
  fldval v;
  if (!owner.getparmval(1, vp, v)) return 0;
  auto* at = dynamic_cast<tqiMenuinstobj*>(v.getliveitem());
  return at != nullptr && at->getmenu() == menu ? at->getline() : static_cast<short>(0);
}

}  // namespace

bool tqiMenuinstobj::changelines(tqitemref& owner, menuinst* menu, short b, valpasstype& vp, fldval& result) {
  using namespace groupops;
  short found = 0;
  bool done = false;
  menu->oncopy([&](appfmt& fmt) {
    const short count = fmt.getfldcnt(0);
    if (b == kOpRemove) {
      const short n = lineofparm(owner, menu, vp);
      done = n >= 1 && n <= count && fmt.deletefld(n);
      if (done) fmt.setalt(kFmtColFields);
      return;
    }
    short before = 0, first = 1;
    if (b != kOpAdd) {
      const short at = lineofparm(owner, menu, vp);
      if (at == 0) return;
      first = 2;
      before = b == kOpAddBefore ? at : static_cast<short>(at + 1);
      if (before > count) before = 0;
    }
    found = addclassline(fmt, menu->getfref(), false, &owner, before, first, vp);
    if (found == 0) return;
    // A line added to an instance is enabled only when asked to be.
    if (owner.getparmcount(vp) < first + 1)
      if (crbtype* rec = menufmt(fmt, menu->getfref()).line(found, 1)) rec->setlong(convrec::kLineEnabled, 0);
    // Its methods get a place of the instance's own.
    fmt.udMethod(found, menu->newsfldno(found));
    done = true;
  });
  if (done && !menu->deferred()) menu->redrawtext(0);
  if (b == kOpRemove) {
    result.setlong(done ? 1 : 0);
    return true;
  }
  if (found == 0) {
    result.setitemref(nullptr, 0);
    return true;
  }
  tqitemref* const parent = callgroupitem(owner, kAttLines, vp);
  result.setitemref(parent ? new tqiMenuinstobj(menu, found, parent, nullptr) : nullptr, parent ? 1 : 0);
  return true;
}

bool tqiMenuinstobj::linesgroup(tqitemref& owner, menuinst* menu, short a, short b, short c, valpasstype& vp,
                                fldval& result) {
  using namespace groupops;
  const bool member = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  if (c == 0 && (b == kOpAdd || b == kOpAddBefore || b == kOpAddAfter || b == kOpRemove))
    return changelines(owner, menu, b, vp, result);
  if (c != 0 || (b != kOpGroup && !member)) {
    // The add methods take 1 to 9 parameters, so that a line calling one
    // builds and gets its refusal when it runs.
    constexpr short kAddParmCounts = 2305;
    owner.group1(kMenuinstobjItem, kAddParmCounts, member ? 1 : 0, 0, a, b, c, vp, result);
    return true;
  }
  auto group = [&]() { return callgroupitem(owner, a, vp); };
  if (b == kOpGroup) {
    result.setitemref(group(), 1);
    return true;
  }
  const short count = menu->linecount();
  uchar byident = 0;
  const short found = groupmember::find(
      owner, b, count, vp, [menu](const str255& name) { return menu->findline(name); },
      [menu](int32_t ident) { return menu->findline(ident); },
      [menu](tqitemref* item) {
        auto* at = dynamic_cast<tqiMenuinstobj*>(item);
        return at != nullptr && at->getmenu() == menu ? at->getline() : static_cast<short>(0);
      },
      byident);
  if (found == 0) {
    result.setitemref(nullptr, 0);
    return true;
  }
  tqitemref* const parent = group();
  auto* const item = parent ? new tqiMenuinstobj(menu, found, parent, nullptr) : nullptr;
  // A line asked for by its number stays that number as lines come and go.
  if (item != nullptr && b == kOpFindNumber) {
    item->setbynumber(1);
    if (!byident) item->mKeptLine = found;
  }
  result.setitemref(item, item ? 1 : 0);
  return true;
}

bool tqiMenuinstobj::copyline(menuinst& menu, short n, valpasstype& vp, fldval& result) {
  fldval v;
  if (!getparmval(1, vp, v)) return false;
  tqitemref* from = v.getliveitem();
  fmtref source;
  short at = 0;
  menuinst* other = nullptr;
  if (auto* line = dynamic_cast<tqiAppfmtobj*>(from); line != nullptr && line->fmttype() == kFmtMenu) {
    source = line->fref();
    at = line->getfldno();
  } else if (auto* item = dynamic_cast<tqiMenuinstobj*>(from); item != nullptr && item->getmenu() != nullptr) {
    other = item->getmenu();
    source = other->getfref();
    at = item->getline();
  }
  if (at == 0) return false;
  // Into the instance's own copy; the methods follow into a place of its
  // own, from the class (or superclass) that holds them.
  menu.oncopy([&](appfmt& fmt) {
    if (other != nullptr) {
      other->oncopy([&](appfmt& src) { menufmt(fmt, menu.getfref()).copyline(n, src, source, at); });
    } else {
      classholder c(source);
      if (c.get() != nullptr) menufmt(fmt, menu.getfref()).copyline(n, *c.get(), source, at);
    }
  });
  if (other != nullptr) {
    superinst* level = nullptr;
    short group = 0;
    other->getsfldno(at, level, group, 0);
    if (level != nullptr) menu.takefieldmethods(n, level->getfref(), group);
  } else {
    menu.takefieldmethods(n, source, at);
  }
  result.setlong(0);
  return true;
}

bool tqiMenuinstobj::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  menuinst* const menu = getmenu();
  const short n = getline();
  if (c != 0) return tqitemref::value1(a, b, c, vp, result);
  if (b == kOpGet) {
    switch (a) {
      case 0:
        result.setitemref(n != 0 ? dup(nullptr) : nullptr, n != 0 ? 1 : 0);
        return true;
      case 4:
      case 5:
      case 6:
        finfotofval(a, kItemref, kMenuinstobjItem, 0, result);
        return true;
      case kAttName: {
        str255 name;
        if (n != 0) menu->linename(n, name);
        result.setchar(name, 0);
        return true;
      }
      case kAttIdent:
        result.setlong(n != 0 ? mLineIdent : 0);
        return true;
      case kAttOrder:
        result.setlong(n);
        return true;
      case kAttText:
        if (n != 0)
          menu->getlinetext(n, result);
        else
          result.setchar(str255(), 0);
        return true;
      case kAttEnabled:
        result.setlong(n != 0 && menu->isenabled(n) ? 1 : 0);
        return true;
      case kAttChecked:
        result.setlong(n != 0 && menu->ischecked(n) ? 1 : 0);
        return true;
      default:
        break;
    }
  }
  if (menu == nullptr) return tqitemref::value1(a, b, c, vp, result);
  if (a == kAttCascadeMenu && b == kOpGet) {
    result.setitemref(nullptr, 0);
    qmenu sub;
    if (n != 0 && menu->platformmenu().gethier(n, sub))
      if (mhantype* r = qmenu::record(sub.index()); r != nullptr && r->inst != nullptr)
        result.setitemref(tqiMenuinst::make(r->inst, nullptr, 0), 1);
    return true;
  }
  if (a == kAttCopyLine && b == kOpGet && n != 0 && copyline(*menu, n, vp, result)) return true;
  if ((a == kAttEnabled || a == kAttChecked) && (b == kOpCanAssign || b == kOpAssign)) {
    fldval v;
    if (b == kOpCanAssign) {
      result.setlong(1);
    } else if (n != 0 && getparmval(1, vp, v)) {
      const uchar on = v.getlong() != 0 ? 1 : 0;
      if (a == kAttEnabled)
        menu->setenable(n, on);
      else
        menu->setcheck(n, on);
      result.setlong(1);
    } else {
      result.setlong(0);
    }
    return true;
  }
  // The rest as the class's line answers it, on the instance's own copy,
  // which the menu record then follows.
  bool handled = false, changed = false;
  menu->oncopy([&](appfmt& fmt) {
    handled = menulineattrib(this, fmt, menu->getfref(), n, a, b, vp, result, changed);
  });
  if (!handled) return tqitemref::value1(a, b, c, vp, result);
  if (changed) {
    if (a == kAttAccess) menu->checkusers(n);
    else if (a == kAttCascade) {
      if (!menu->deferred()) menu->checkcascade(n);
    } else {
      menu->redrawtext(n);
    }
  }
  return true;
}
