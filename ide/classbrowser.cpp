// The class browser windows, their library lists, and the browser's
// class-wide services.

#include "ide/classbrowser.h"

#include <string>

#include "core/iface/appfile.h"
#include "core/iface/appsvc.h"
#include "core/iface/applist.h"
#include "core/iface/instance.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/tstack.h"
#include "ide/compstore.h"
#include "library/appfmt.h"
#include "menus/menuinst.h"
#include "menus/toolgroupinst.h"
#include "platform/tqwnd.h"
#include "plugins/cstlibrary.h"
#include "server/taskinst.h"
#include "windows/wndopen.h"

tqfClassBrowser* tqfClassBrowser::smBrowserList = nullptr;
uchar tqfClassBrowser::smIncludeCompStoreLib = 0;

namespace {

// The browser's settings: the rectangle, the view (2) and the display
// flags (3).
constexpr CFGgroup kBrowserSettings = cfgClassBrowser;
constexpr int32_t kView = 2;
constexpr int32_t kFlags = 3;
// Every number from 1 to 100 is taken.
constexpr int32_t kMsgNoUniqueName = 15107;
constexpr int32_t kLastNumber = 100;
// The texts saying that an instance of a class is open.
constexpr int32_t kMsgMenuOpen = 15403;
constexpr int32_t kMsgToolbarOpen = 15404;
constexpr int32_t kMsgWindowOpen = 15405;
constexpr int32_t kMsgTaskOpen = 15406;
// The class commands that close the instances of a class.
constexpr short kCloseWindows = 21;
constexpr short kCloseToolbars = 46;
constexpr short kCloseMenus = 51;
constexpr short kCloseTasks = 81;

short classtype(const fmtref& cls) {
  fmtty type = 0;
  if (fmtref::isvalid(cls)) cls.app->getty(cls.cls, type);
  return type;
}

}  // namespace

tqfClassBrowser::tqfClassBrowser() : tqwfld(kKind) {
  qrect r;
  CFGgetConfigRect(kBrowserSettings, r);
  CFGgetConfigLong(kBrowserSettings, kView, mView, kDefaultView);
  CFGgetConfigLong(kBrowserSettings, kFlags, mFlags, kDefaultFlags);
  setWind(new tqwnd(this, r, 0, 0));
  mNextBrowser = smBrowserList;
  smBrowserList = this;
  rebuildLibraryList();
}

tqfClassBrowser::~tqfClassBrowser() {
  for (tqfClassBrowser** at = &smBrowserList; *at; at = &(*at)->mNextBrowser)
    if (*at == this) {
      *at = mNextBrowser;
      break;
    }
  tqwnd* w = mWnd;
  mWnd = nullptr;
  delete w;
}

void tqfClassBrowser::rebuildLibraryList() {
  mLibraries.clear();
  tqappfile* lib = nullptr;
  while (gNextApp(lib))
    if (lib->getprivate() == nullptr) mLibraries.push_back(lib);
}

int16_t tqfClassBrowser::newBrowser() {
  auto* browser = new tqfClassBrowser();
  browser->getwnd()->tofront(1, 1);
  tqfComponentStore::open(browser, kCSTcontextBrowser);
  return 0;
}

int16_t tqfClassBrowser::newLibraryBrowser() {
  for (tqfClassBrowser* b = smBrowserList; b; b = b->mNextBrowser)
    if (b->mLevel == 0) {
      b->getwnd()->tofront(1, 1);
      return 0;
    }
  return newBrowser();
}

void tqfClassBrowser::includeCompStoreLib(uchar include) {
  include = include ? 1 : 0;
  if (smIncludeCompStoreLib == include) return;
  smIncludeCompStoreLib = include;
  if (gCSTlibrary == nullptr || gCSTlibrary->library() == nullptr) return;
  tqappfile* store = gCSTlibrary->library();
  store->setprivate(include ? nullptr : appinst::builtintask);
  for (tqfClassBrowser* b = smBrowserList; b; b = b->mNextBrowser) b->rebuildLibraryList();
  gCSTlibrary->loadFromLibrary(0);
}

bool tqfClassBrowser::createUniqueName(strxxx& name, tqappfile* library, uchar underscore) {
  if (!tqappfile::isvalid(library)) return false;
  int32_t number = 0;
  fmtty type = 0;
  if (!library->find(name, number, type, 1, 1)) return true;
  const str255 base(name);
  for (int32_t n = 1; n <= kLastNumber; ++n) {
    str255 candidate(base);
    candidate.concat(str255(underscore ? "_" : " ", kCsetNative));
    candidate.concat(str255(std::to_string(n).c_str(), kCsetNative));
    if (!library->find(candidate, number, type, 1, 1)) {
      name.assign(candidate);
      return true;
    }
  }
  str255 text;
  rstr(kMsgNoUniqueName, text);
  okText(kMsgNoUniqueName, text);
  return false;
}

int32_t tqfClassBrowser::isInstanceOpen(const fmtref& cls) {
  // The instance lists change on the method threads.
  threadCritical crit;
  switch (classtype(cls)) {
    case kFmtWindow:
      return tqfWndopen::udfind(cls, 0) ? kMsgWindowOpen : 0;
    case kFmtMenu: {
      menuinst* m = nullptr;
      while (menuinst::next(m, 1, 1, 0))
        if (m->getposn() >= 1 && m->getfref().app == cls.app && m->getfref().cls == cls.cls) return kMsgMenuOpen;
      return 0;
    }
    case kFmtTask: {
      appinst* t = nullptr;
      while (taskinst::next(t))
        if (t->getfref().app == cls.app && t->getfref().cls == cls.cls) return kMsgTaskOpen;
      return 0;
    }
    case kFmtToolbar:
      return toolgroupinst::find(cls, 0) ? kMsgToolbarOpen : 0;
    default:
      return 0;
  }
}

void tqfClassBrowser::closeClass(const fmtref& cls) {
  fmtref c = cls;
  switch (classtype(cls)) {
    case kFmtWindow: c.dofcmd(kCloseWindows, nullptr); break;
    case kFmtMenu: c.dofcmd(kCloseMenus, nullptr); break;
    case kFmtTask: c.dofcmd(kCloseTasks, nullptr); break;
    case kFmtToolbar: c.dofcmd(kCloseToolbars, nullptr); break;
    default: break;
  }
}
