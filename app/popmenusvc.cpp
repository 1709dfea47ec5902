// The menus of pop-up menu fields, installed when the program loads: a
// field's menu is an unlisted instance of the menu class its calculation
// names (a leading "*" a standard menu), its lines those of the instance,
// and choosing one sends the instance the line's click.

#include <new>

#include "app/menunames.h"
#include "engine/tqcmd.h"
#include "fields/tqfpopmenu.h"
#include "library/fmtref.h"
#include "menus/menuinst.h"
#include "menus/qmenu.h"

namespace {

// The click of a menu line, sent when the command runs to the instance if
// it is still open.
class menulineclick : public tqcmd {
 public:
  menulineclick(menuinst* inst, short line) : tqcmd(kCmdUdmenu), mInst(inst), mIdent(inst->ident()), mLine(line) {}
  void exec() override {
    if (superinst::isvalid(mInst, mIdent)) mInst->doclick(mLine);
    delete this;
  }
  tqcmd* dup() const override { return new menulineclick(mInst, mLine); }

 private:
  menuinst* mInst;
  int32_t mIdent;
  short mLine;
};

// A live instance of a handle, null once it went.
menuinst* live(void* menu) {
  auto* inst = static_cast<menuinst*>(menu);
  return inst && superinst::isvalid(inst) ? inst : nullptr;
}

class popmenus : public fldpopmenuview {
 public:
  void* open(tqfld*, const locptype& loc, const strxxx& name) override {
    fmtref cls;
    if (name.len() == 0 || !findmenuname(loc, name, loc.app, cls)) return nullptr;
    menuinst* made = nullptr;
    if (menuinst::open(cls, nullptr, menuinst::kUnlisted, 1, &loc, nullptr, 0, &made) != 0) return nullptr;
    return made;
  }
  void close(void* menu) override {
    if (menuinst* inst = live(menu)) inst->close(1, 0, 0);
  }
  int32_t linecount(void* menu) override {
    menuinst* inst = live(menu);
    return inst ? inst->linecount() : 0;
  }
  std::string linetext(void* menu, int32_t line) override {
    menuinst* inst = live(menu);
    if (inst == nullptr) return std::string();
    str255 text;
    const qmenu& shown = inst->platformmenu();
    shown.gettext(line == 0 ? 0 : shown.getid(static_cast<int16_t>(line)), text);
    return std::string(text.view());
  }
  bool lineenabled(void* menu, int32_t line) override {
    menuinst* inst = live(menu);
    return inst && inst->isenabled(static_cast<short>(line));
  }
  tqcmd* linecommand(void* menu, int32_t line) override {
    menuinst* inst = live(menu);
    return inst ? new (std::nothrow) menulineclick(inst, static_cast<short>(line)) : nullptr;
  }
  void rebuild(void* menu) override {
    if (menuinst* inst = live(menu)) {
      qmenu shown(inst->platformmenu());
      shown.rebuild();
    }
  }
};

popmenus gPopMenus;
const bool kInstalled = (setfldpopmenuview(&gPopMenus), true);

}  // namespace
