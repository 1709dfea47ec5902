// The menu layer's answers to the root's group of installed toolbars:
// the class's docking area, opening or moving a toolbar instance, the
// docking bars of the areas, and the item of one (installed when the
// program loads).

#include "core/iface/locptype.h"
#include "engine/notation/menusvc.h"
#include "engine/tstack.h"
#include "menus/toolbars.h"
#include "menus/toolgroupinst.h"
#include "menus/tqitoolgroupinst.h"

namespace {

// Passes the root's requests about installed toolbars on to the toolbar manager and the toolbar
// instances, keeping no state of its own. Callers count areas from 1 and the manager counts
// toolbars from 0, so an area loses one on the way in and a toolbar gains one on the way out. The
// requests about bars also work before the manager is made: they then answer false, 0 or an empty
// list, or do nothing.
class installedtoolbars final : public toolbarinstservice {
 public:
  int16_t initialarea(const classref& cls) override {
    return static_cast<int16_t>(toolgroupinst::initialowner(cls) + 1);
  }
  appinst* install(const classref& cls, strxxx* name, int16_t area, const locptype* loc, uchar* parms,
                   int32_t len) override {
    const auto toolbar = static_cast<int16_t>(area - 1);
    // An instance already open under this name is moved to the area and answered, its parameters
    // unused. Without a name there is nothing to look up, and the call goes straight to opening.
    if (name != nullptr)
      if (toolgroupinst* open = toolgroupinst::find(loc != nullptr ? *loc : locptype{}, *name)) {
        open->setDockArea(toolbar);
        return open;
      }
    // The code that open returns is not passed on; a caller sees a failure by the null that stays
    // here.
    toolgroupinst* made = nullptr;
    toolgroupinst::open(cls, name, toolbar, 1, loc, parms, len, &made);
    return made;
  }
  tqitemref* makeitem(appinst* inst, short number, tqitemref* parent, short attnum) override {
    return tqiToolgroupinst::make(inst, number, parent, attnum);
  }
  tqitemref* maketoolitem(const locptype& loc, appinst* inst, short n) override {
    auto* tools = dynamic_cast<toolgroupinst*>(inst);
    return tools != nullptr ? tqiToolgroupinstobj::make(loc, tools, n, nullptr, 0) : nullptr;
  }

  // Areas 1 to 5 are the manager's toolbars 0 to 4.
  static tqfToolbar* bar(int16_t area) {
    // Null both without a manager and for an area out of range, so one test in each caller covers
    // the two cases.
    return gTLBmanager != nullptr ? gTLBmanager->toolbar(static_cast<int16_t>(area - 1)) : nullptr;
  }
  bool hasbar(int16_t area) override { return bar(area) != nullptr; }
  bool barshown(int16_t area) override {
    return gTLBmanager != nullptr && gTLBmanager->visibleToolbar(static_cast<int16_t>(area - 1));
  }
  void showbar(int16_t area, bool on) override {
    if (gTLBmanager == nullptr) return;
    if (on)
      gTLBmanager->showToolbar(static_cast<int16_t>(area - 1));
    else
      gTLBmanager->hideToolbar(static_cast<int16_t>(area - 1));
  }
  uchar barflags(int16_t area) override {
    tqfToolbar* b = bar(area);
    return b ? b->flags() : 0;
  }
  void setbarflags(int16_t area, uchar flags) override {
    if (tqfToolbar* b = bar(area)) b->setflags(flags);
  }
  bool baroptions(int16_t area, uchar options[3], bool defaults) override {
    tqfToolbar* b = bar(area);
    if (b == nullptr) return false;
    if (defaults)
      b->getDefaultOptions(options[0], options[1], options[2]);
    else
      for (int i = 0; i < 3; ++i) options[i] = b->option(i);
    return true;
  }
  bool setbaroptions(int16_t area, const uchar options[3], bool repaint) override {
    tqfToolbar* b = bar(area);
    if (b == nullptr) return false;
    b->setOptions(options[0], options[1], options[2], 1);
    if (repaint) b->inval();
    return true;
  }
  // The list follows the walk over open instances, not their order on the toolbar. Area 0 becomes
  // -1, which is findInstance's answer for an instance on no toolbar, so it lists those.
  std::vector<appinst*> docked(int16_t area) override {
    std::vector<appinst*> found;
    if (gTLBmanager == nullptr) return found;
    const auto toolbar = static_cast<int16_t>(area - 1);
    threadCritical crit;
    appinst* at = nullptr;
    while (appinst::next(at, kToolbarClasses, 0))
      if (gTLBmanager->findInstance(dynamic_cast<toolgroupinst*>(at)) == toolbar) found.push_back(at);
    return found;
  }

 private:
  static constexpr fmtty kToolbarClasses = 8;
};

const bool kInstalled = (settoolbarinstservice(new installedtoolbars), true);

}  // namespace
