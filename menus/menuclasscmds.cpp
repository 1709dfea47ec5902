// The menu layer's answers to the class commands that install a menu
// class in the bar, take installed menus out of it, and open a toolbar
// class's instance.

#include <vector>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "library/appfmt.h"
#include "library/menucmds.h"
#include "menus/menuinst.h"
#include "menus/toolgroupinst.h"

namespace {

constexpr int32_t kLastUserPlace = 299;
constexpr int16_t kMsgInstancesLeft = 1576;

class menucmds : public menucmdservice {
 public:
  int16_t installmenu(const fmtref& cls) override {
    if (menuinst* open = menuinst::find(cls, 0)) {
      qmenu menu(open->platformmenu());
      menu.rebuild();
      if (open->getposn() <= 0) open->setposn(kLastUserPlace, 0);
      return 0;
    }
    // A construction that fails has reported its error.
    menuinst::open(cls, nullptr, kLastUserPlace, 1, nullptr, nullptr, 0, nullptr);
    return 0;
  }
  int16_t removemenus(bool all) override {
    std::vector<menuinst*> found;
    menuinst* cursor = nullptr;
    // The last one is the rightmost; all of them go from the first.
    while (menuinst::next(cursor, 0, 0, all ? 0 : 1)) {
      found.push_back(cursor);
      if (!all) break;
    }
    bool left = false;
    for (menuinst* m : found) {
      if (!superinst::isvalid(m)) continue;
      if (!m->close(1, 1, 0)) left = true;
    }
    if (left) {
      str255 text;
      rstr(kMsgInstancesLeft, text);
      okText(kMsgInstancesLeft, text);
    }
    return 0;
  }
  int16_t installtoolbar(const fmtref& cls) override {
    if (toolgroupinst::find(cls, 0) != nullptr) return 0;
    // No toolbar to stand on, or a construction that fails (it has
    // reported its error), leaves no instance.
    toolgroupinst::open(cls, nullptr, -1, 1, nullptr, nullptr, 0, nullptr);
    return 0;
  }
  appinst* findopen(const fmtref& cls, fmtty type) override {
    if (type == kFmtToolbar) return toolgroupinst::find(cls, 0);
    // Only the user menus of the bar count: not those listed at no place,
    // nor one standing in for a built-in menu.
    for (menuinst* m = nullptr; menuinst::next(m, 0, 0, 0);)
      if (m->getposn() > menuinst::kLastStandard && m->getfref().app == cls.app && m->getfref().cls == cls.cls &&
          !m->checkprivate(0))
        return m;
    return nullptr;
  }
};

const bool kInstalled = (setmenucmdservice(new menucmds), true);

}  // namespace
