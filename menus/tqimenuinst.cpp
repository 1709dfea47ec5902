// The notation item of a menu instance, and the menu layer's answers to
// the root's group of installed menus (installed when the program loads).

#include "menus/tqimenuinst.h"

#include "core/iface/locptype.h"
#include "engine/notation/menusvc.h"
#include "menus/menuinst.h"

tqiMenuinst::tqiMenuinst(appinst* inst, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(inst, kMenuinstItem, parent, attnum, tqiAppinst::attnum0(), ident) {}

tqiMenuinst* tqiMenuinst::make(appinst* inst, tqitemref* parent, short attnum) {
  return new tqiMenuinst(inst, parent, attnum, nullptr);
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
