// What the built-in menus ask of the shell when they are rebuilt: the About
// line named after the application's about method.

#include "app/timerseq.h"
#include "core/iface/appfile.h"
#include "menus/qmenu.h"

namespace {

class shellmenus : public menushellservice {
 public:
  bool aboutline(strxxx& name) override {
    name.clear();
    const methodptr& about = gTimers().aboutseqnow();
    if (about.empty() || !fmtref::isvalid(about.cls())) return false;
    gTimers().getabouttext(name);
    return true;
  }
};

const bool kInstalled = (setmenushellservice(new shellmenus), true);

}  // namespace
