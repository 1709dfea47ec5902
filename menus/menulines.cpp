// The menu layer's answers to a menu-line command: the class of a menu
// instance, the click on one of its lines and the line's item, opening a
// line's method for editing, and whether a built-in command a line stands
// for can run now.

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/tqcudmenu.h"
#include "library/classeditors.h"
#include "menus/menuinst.h"
#include "menus/tqimenuinst.h"

namespace {

// The instance a command names, while it lives and is still the one the
// command was made for (not a new one made at its address).
menuinst* live(menuinst* menu, int32_t ident) { return superinst::isvalid(menu, ident) ? menu : nullptr; }

class menulines : public menulineservice {
 public:
  classref menuclass(menuinst* menu) override {
    return superinst::isvalid(menu) ? menu->getfref() : fmtref{};
  }
  int32_t menuident(menuinst* menu) override { return superinst::isvalid(menu) ? menu->ident() : 0; }
  int16_t doclick(menuinst* menu, int32_t ident, short line) override {
    menuinst* m = live(menu, ident);
    // A command left over from an instance that closed runs nothing.
    return m != nullptr ? m->doclick(line) : 0;
  }
  // The method editor opens at the line's method (the instance the line
  // was chosen in is the one a debugger would show; none is built).
  int16_t editmethod(const classref& cls, short owner, short method, menuinst*, int32_t) override {
    return classeditors().editmethod(cls, owner, method);
  }
  bool commandavailable(int32_t number) override {
    uchar disabled = 0, hidden = 0, marked = 0;
    testgnum(number, disabled, hidden, marked);
    return !disabled && !hidden;
  }
  void lineitem(menuinst* menu, int32_t ident, short line, fldval& item) override {
    menuinst* m = live(menu, ident);
    if (m == nullptr) item.setempty(kCharacter, 0);
    else item.setitemref(tqiMenuinstobj::make(locptype{}, m, line, nullptr), 1);
  }
};

const bool kInstalled = (setmenulineservice(new menulines), true);

}  // namespace
