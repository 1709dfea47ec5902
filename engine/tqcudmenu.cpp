// The menu-line command and the built-in answers of the menu-line service
// (no installed menus, no method editor, no command numbers).

#include "engine/tqcudmenu.h"

#include "core/iface/appsvc.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"

std::atomic<int32_t> gInUserMenuMethod{0};

classref menulineservice::menuclass(menuinst*) { return classref{}; }
int32_t menulineservice::menuident(menuinst*) { return 0; }
int16_t menulineservice::doclick(menuinst*, int32_t, short) { return kErrCmdUnavailable; }
bool menulineservice::eventmethod(menuinst*, int32_t, short, classref&, short&, short&) { return false; }
int16_t menulineservice::editmethod(const classref&, short, short, menuinst*, int32_t) { return kErrCmdUnavailable; }
bool menulineservice::commandavailable(int32_t) { return false; }
void menulineservice::lineitem(menuinst*, int32_t, short, fldval& item) { item.setempty(kCharacter, 0); }

namespace {
serviceslot<menulineservice> gMenuLines;
menulineservice& menulines() { return gMenuLines.get(); }

bool isfunctionkey(vchar v) { return v >= vkF1 && v <= vkF16; }
}  // namespace

menulineservice* setmenulineservice(menulineservice* service) { return gMenuLines.set(service); }

tqcUdmenu::tqcUdmenu(const classref& cls, short l) : tqcmd(kCmdUdmenu), menu(nullptr), cref(cls), line(l) {}

tqcUdmenu::tqcUdmenu(menuinst* m, short l) : tqcmd(kCmdUdmenu), menu(m), line(l) {
  if (menu != nullptr) {
    cref = menulines().menuclass(menu);
    menuid = menulines().menuident(menu);
  }
}

tqcmd* tqcUdmenu::dup() const {
  // A copy names the same instance, even when that one is gone by now.
  auto* d = new tqcUdmenu(cref, line);
  d->menu = menu;
  d->menuid = menuid;
  d->key = key;
  d->disabled = disabled;
  return d;
}

void tqcUdmenu::setparms(int32_t l, int32_t, int32_t) { line = static_cast<int16_t>(l); }

void tqcUdmenu::setkey(const qkey& k) { key = k; }

uchar tqcUdmenu::setdisable() {
  disabled = 1;
  return 1;
}

bool tqcUdmenu::editing() const {
  return key.isshift() && !key.iscontrol() && !key.isoption() && !isfunctionkey(key.getvchar());
}

void tqcUdmenu::methodpoint(classref& cls, short& owner, short& method) const {
  cls = cref;
  owner = line;
  method = 0;
  if (menu != nullptr) menulines().eventmethod(menu, menuid, line, cls, owner, method);
}

void tqcUdmenu::exec() {
  int16_t err = 0;
  const bool hascls = cref.app != nullptr;
  if (!editing()) {
    if (!disabled && hascls && line >= 0) {
      if (menu != nullptr) {
        ++gInUserMenuMethod;
        err = menulines().doclick(menu, menuid, line);
        --gInUserMenuMethod;
      } else if (mainStack != nullptr) {
        // Menu methods always run on the main stack.
        mainStack->push(new tqcSeqn(cref, 0, line));
      }
    }
  } else if (hascls && line >= 0 && isdevelopment()) {
    classref cls;
    short owner = 0;
    short method = 0;
    methodpoint(cls, owner, method);
    err = menulines().editmethod(cls, owner, method, menu, menuid);
  }
  delete this;
  if (err != 0) recordcmderror(err);
}

void tqcUdmenu::lineitem(fldval& item) const {
  if (menu == nullptr) item.setempty(kCharacter, 0);
  else menulines().lineitem(menu, menuid, line, item);
}

bool tqcUdmenu::isgnum(int32_t& number) {
  number = 0;
  if (key.isshift() && !isfunctionkey(key.getvchar())) return false;
  if (disabled || cref.app == nullptr || line < 0) return false;
  classref cls;
  short owner = 0;
  short method = 0;
  methodpoint(cls, owner, method);
  instfmt view(cls);
  seqnrec1 rec;
  if (!view.getseqnrec1(owner, method, rec)) return false;
  int32_t found = 0;
  if (!rec.isgnum(cls, found) || !menulines().commandavailable(found)) return false;
  number = found;
  return true;
}
