// The window layer's answers to old-style externals that ask about open
// window instances (their class's field count, and a field's data name,
// place, type and font), installed in the plug-in host at start-up.

#include <string>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/instance.h"
#include "platform/tqwnd.h"
#include "plugins/oldext.h"
#include "windows/wndopen.h"
#include "windows/wrfmt.h"

namespace {

// Numbers above this name a field by its ident.
constexpr int16_t kFirstIdent = 1000;
// The record column of what a field shows.
constexpr short kColData = 9;

// The frontmost window instance whose class is cls (empty: any) of a
// library named library (empty: any).
tqfWndopen* findwindow(const std::string& library, const std::string& cls) {
  for (tqfWndopen* w = nullptr; tqfWndopen::next(w);) {
    if (cls.empty()) return w;
    const fmtref& ref = w->getfref();
    if (!tqappfile::isvalid(ref.app)) continue;
    if (!library.empty()) {
      // Names are compared in upper case: a library whose name has lower
      // case letters is still found.
      str255 name(ref.app->getinternalname());
      upps(name);
      if (std::string(name.view()) != library) continue;
    }
    str255 name;
    ref.app->getname(ref.cls, name);
    if (std::string(name.view()) == cls) return w;
  }
  return nullptr;
}

class windowanswers final : public extwindowservice {
 public:
  bool fieldcount(const std::string& library, const std::string& cls, int16_t& count) override {
    tqfWndopen* w = findwindow(library, cls);
    if (!w) return false;
    classholder c(w->getfref());
    if (!c.get()) return false;
    count = c->getownfldcnt();
    return true;
  }

  bool field(const std::string& library, const std::string& cls, int16_t number, ExtWindowField& out) override {
    tqfWndopen* w = findwindow(library, cls);
    if (!w) return false;
    classholder c(w->getfref());
    if (!c.get()) return false;
    const short n = number > kFirstIdent ? c->findfld(number) : number;
    if (n < 1 || n > c->getownfldcnt()) return false;
    lsttype* list = c->getfldcrb(n, 0);
    crbtype* record =
        list ? convrec::definitionrow(list, list->curline(), convrec::objectdef(), convrec::kObjColumns) : nullptr;
    if (!record) return false;
    appinst* inst = w->getwinst();
    if (!inst) return false;
    record->getfnxn(kColData, inst->getloc(), out.data);
    constexpr short kPlaces[] = {convrec::kObjLeft, convrec::kObjTop, convrec::kObjWidth, convrec::kObjHeight};
    for (int i = 0; i < 4; ++i) out.placement[i] = static_cast<int16_t>(record->getlong(kPlaces[i]));
    out.kind = static_cast<int16_t>(record->getlong(convrec::kObjType));
    const qfnt font = wrfmt::recordfont(record, false, w->getfref().app);
    out.font = font.font;
    out.size = font.size;
    out.window = w->getwnd() ? w->getwnd()->waunq : 0;
    return true;
  }
};

windowanswers sAnswers;
const bool kInstalled = (setextwindowservice(&sAnswers), true);

}  // namespace
