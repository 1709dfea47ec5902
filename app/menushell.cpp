// What the built-in menus ask of the shell: the About line named after the
// application's about method, the Window menu's lines, the Help menu's, the preferences line, whether a search can
// be repeated, whether the component store or the class browser are there
// to open, and the desktop mode a menu being installed may switch to. The Window menu follows every
// change of the windows.

#include "app/help.h"
#include "app/prefsmenu.h"
#include "app/qbase.h"
#include "app/qrtime.h"
#include "app/timerseq.h"
#include "app/wndmenu.h"
#include "core/text/machine.h"
#include "ide/compstore.h"
#include "ide/farwindow.h"
#include "library/appfile.h"
#include "menus/qmenu.h"
#include "platform/tqwnd.h"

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
  bool rebuildwndmenu(qmenu& menu) override { return ::rebuildwndmenu(menu, 0); }
  void testdesktopmode(int16_t modes) override {
    if (auto* app = dynamic_cast<qbase*>(&gxmachine())) app->testDesktopMode(modes);
  }
  void installstdmenu(int32_t number) override { grtime().installstdmenu(number, nullptr); }
  void rebuildhelpmenu(qmenu& menu) override { tqhelp::rebuildMenu(menu); }
  void inserttoollines(qmenu& menu) override { qbase::insertToolLines(menu); }
  void buildaddinsmenu(qmenu& menu) override { qbase::buildAddInsMenu(menu); }
  void rebuildprefsmenu(qmenu& menu) override { rebuildPrefsMenu(menu); }
  // A library the shell does not hold open has no user level of its own.
  int16_t userlevel(const classref& cls) override {
    return grtime().isvalid(cls.app) ? grtime().getusr(cls.app, nullptr) : int16_t{0};
  }
  bool findagainok() override { return tqfFindAndReplace::findAgainOk(); }
  bool storeoffers() override {
    tqwfld* owner = nullptr;
    const int32_t groups = sGetCompStoreContext(owner);
    return groups != 0 && groups != kCSTcontextNone;
  }
  bool cancallbrowser() override { return qbase::getToolTask(qbase::kBrowserTool) != nullptr; }
};

const bool kInstalled = (setmenushellservice(new shellmenus), tqwnd::setwindowschanged(rebuildWindowMenus), true);

}  // namespace
