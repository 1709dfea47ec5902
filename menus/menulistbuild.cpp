// The lines of the list command that lists installed menus: each user menu
// in the menu bar that the current task may see, its instance's name and
// its class's description.

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqcnums.h"
#include "library/appfile.h"
#include "menus/menuinst.h"

namespace {

int16_t buildinstalledmenus(qlist& list) {
  for (menuinst* m = nullptr; menuinst::next(m, 0, 0, 0);) {
    if (m->checkprivate(0)) continue;
    str255 name, desc;
    m->getname(name);
    const fmtref& cls = m->getfref();
    if (cls.app) cls.app->getdesc(cls.cls, desc);
    const int32_t n = list.insline(0, nullptr, 0);
    if (n < 0) return static_cast<int16_t>(-n);
    const strxxx* texts[] = {&name, &desc};
    for (short col = 1; col <= 2 && col <= list.colcnt(); ++col) {
      fldval v;
      v.setchar(*texts[col - 1], 0);
      list.putcval(n, col, v);
    }
  }
  return 0;
}

const bool kInstalled = (setlistbuilder(kSqcListInstalledMenus, &buildinstalledmenus), true);

}  // namespace
