// The menu layer's answers to the root's group of installed toolbars:
// the class's docking area, opening or moving a toolbar instance, and the
// item of one (installed when the program loads).

#include "core/iface/locptype.h"
#include "engine/notation/menusvc.h"
#include "library/tqiappinst.h"
#include "menus/toolgroupinst.h"

namespace {

class installedtoolbars final : public toolbarinstservice {
 public:
  int16_t initialarea(const fmtref& cls) override {
    return static_cast<int16_t>(toolgroupinst::initialowner(cls) + 1);
  }
  appinst* install(const fmtref& cls, strxxx* name, int16_t area, const locptype* loc, uchar* parms,
                   int32_t len) override {
    const auto toolbar = static_cast<int16_t>(area - 1);
    if (name != nullptr)
      if (toolgroupinst* open = toolgroupinst::find(loc != nullptr ? *loc : locptype{}, *name)) {
        open->setDockArea(toolbar);
        return open;
      }
    toolgroupinst* made = nullptr;
    toolgroupinst::open(cls, name, toolbar, 1, loc, parms, len, &made);
    return made;
  }
  tqitemref* makeitem(appinst* inst, tqitemref* parent, short attnum) override {
    return new tqiAppinst(inst, tqitemref::kToolgroupinstItem, parent, attnum, tqiAppinst::attnum0(), nullptr);
  }
};

const bool kInstalled = (settoolbarinstservice(new installedtoolbars), true);

}  // namespace
