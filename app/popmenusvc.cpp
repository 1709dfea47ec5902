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
#include "menus/tqimenuinst.h"
#include "core/value/fldval.h"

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

// The instance's menu record, built from its lines when it is not yet.
qmenu shown(menuinst* inst) {
  qmenu m(inst->platformmenu());
  if (m.countlines(0) == 0 && inst->linecount() > 0) m.rebuild();
  return m;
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
  // The field's lines are the lines the instance's menu shows (its
  // separators among them), each standing for the class line its id names.
  int32_t linecount(void* menu) override {
    menuinst* inst = live(menu);
    return inst ? shown(inst).countlines(0) : 0;
  }
  std::string linetext(void* menu, int32_t line) override {
    menuinst* inst = live(menu);
    if (inst == nullptr) return std::string();
    str255 text;
    // The title keeps its "&" mark, which the field shows underlined.
    if (line == 0) {
      inst->titletext(text);
      return std::string(text.view());
    }
    const qmenu record = shown(inst);
    const int32_t id = record.getid(static_cast<int16_t>(line));
    if (id != 0) record.gettext(id, text);
    return std::string(text.view());
  }
  bool lineenabled(void* menu, int32_t line) override {
    menuinst* inst = live(menu);
    if (inst == nullptr) return false;
    const qmenu record = shown(inst);
    const int32_t id = line == 0 ? 0 : record.getid(static_cast<int16_t>(line));
    return (line == 0 || id != 0) && record.isenabled(id);
  }
  tqcmd* linecommand(void* menu, int32_t line) override {
    menuinst* inst = live(menu);
    const int32_t id = inst && line > 0 ? shown(inst).getid(static_cast<int16_t>(line)) : 0;
    return id != 0 ? new (std::nothrow) menulineclick(inst, static_cast<short>(id)) : nullptr;
  }
  tqcmd* shortcut(void* menu, const qkey& key) override {
    menuinst* inst = live(menu);
    const int32_t id = inst ? shown(inst).shortcutline(key) : 0;
    return id != 0 ? new (std::nothrow) menulineclick(inst, static_cast<short>(id)) : nullptr;
  }
  void menuitem(void* menu, fldval& item) override {
    menuinst* inst = live(menu);
    if (inst == nullptr) {
      item.setempty(kCharacter, 0);
      return;
    }
    item.setitemref(tqiMenuinst::make(inst, nullptr, 0), 1);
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
