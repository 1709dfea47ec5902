// The class browser windows, their library lists, and the browser's
// class-wide services.

#include "ide/classbrowser.h"

#include <set>
#include <string>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "engine/method/instfmt.h"
#include "engine/notation/tqiappfile.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "ide/compstore.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "menus/menuinst.h"
#include "menus/toolgroupinst.h"
#include "platform/tqwnd.h"
#include "plugins/cstlibrary.h"
#include "server/taskinst.h"
#include "windows/ownwindow.h"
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
// The name of a class's set-up method.
constexpr int32_t kResSetUpMethod = 15402;
// The class commands that close the instances of a class.
constexpr short kCloseWindows = 21;
constexpr short kCloseToolbars = 46;
constexpr short kCloseMenus = 51;
constexpr short kCloseTasks = 81;

// The library's own class (its users and passwords) and the protected bit.
constexpr int32_t kUsersClass = 256;
constexpr int32_t kProtectedFlag = 1;
// Errors setbinary has shown already.
constexpr int16_t kErrNewerFormat = 1286;
constexpr int16_t kErrOlderFormat = 8098;

void showerror(int16_t err) {
  if (err < 100 || err == kErrNewerFormat || err == kErrOlderFormat) return;
  str255 text;
  rstr(err, text);
  okText(err, text);
}

// A copy of source in target under name, made by the new-class command of
// its type and then given the source's stored form; saved. False (nothing
// left of it, the error shown) when either step fails.
bool sCopyOneClass(tqappfile* target, const strxxx& name, fmtty type, fmtref& made, const fmtref& source) {
  made = fmtref{target, 0};
  str255 copyname(name);
  if (const int16_t err = made.dofcmd(static_cast<short>(100 + type), &copyname, 0, 1)) {
    showerror(err);
    return false;
  }
  ownedhandle data;
  int16_t err = source.getbinary(data.h);
  if (err == 0) err = made.setbinary(data.h);
  if (err != 0) {
    if (tqappfileStd* store = tqappfileStd::openstore(target)) classdir(store).deleet(made.cls);
    showerror(err);
    return false;
  }
  target->save(made.cls, nullptr);
  return true;
}

// The class kinds whose copies run their set-up method.
bool runssetup(fmtty type) {
  switch (type) {
    case 2: case 3: case 5: case 6: case 8: case 10: case 11: case 32: case 33:
      return true;
    default:
      return false;
  }
}

// A copy of a model class of the store library in target (under its own
// name when name is empty), its set-up method pushed onto the main stack.
int16_t sCreateWizardClass(const fmtref& source, tqappfile* storelib, tqappfile* target, const strxxx& name) {
  if (source.cls == kUsersClass) return 2;
  if (source.app->getflag(source.cls) & kProtectedFlag) return 3;
  fmtty type = 0;
  source.app->getty(source.cls, type);
  str255 copyname(name);
  if (copyname.empty()) source.app->getname(source.cls, copyname);
  fmtref made;
  if (!sCopyOneClass(target, copyname, type, made, source)) return 1;
  if (runssetup(type) && mainStack)
    if (tqcSeqn* run = sCallSetUpInClass(made, storelib)) mainStack->push(run);
  return 0;
}

short classtype(const fmtref& cls) {
  fmtty type = 0;
  if (fmtref::isvalid(cls)) cls.app->getty(cls.cls, type);
  return type;
}

// The names of the library's classes, without case: a new class may not
// take a name another class has in any case, though the library's own
// lookup is exact.
std::set<std::string> classnames(tqappfile* library) {
  std::set<std::string> names;
  str255 name;
  int32_t number = 0;
  fmtty type = 0;
  while (library->next(number, &name, type, 1, 1)) {
    name.convcase(1);
    names.emplace(name.view());
  }
  return names;
}

bool nameused(const std::set<std::string>& names, const strxxx& name) {
  str255 key(name);
  key.convcase(1);
  return names.count(std::string(key.view())) != 0;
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
  deleteownwindow(this);
}

void tqfClassBrowser::rebuildLibraryList() {
  mLibraries.clear();
  tqappfile* lib = nullptr;
  while (gNextApp(lib))
    if (lists(lib)) mLibraries.push_back(lib);
}

bool tqfClassBrowser::lists(const tqappfile* lib) { return lib != nullptr && lib->getprivate() == nullptr; }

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
  const std::set<std::string> names = classnames(library);
  if (!nameused(names, name)) return true;
  const str255 base(name);
  for (int32_t n = 1; n <= kLastNumber; ++n) {
    str255 candidate(base);
    candidate.concat(str255(underscore ? "_" : " ", kCsetNative));
    candidate.concat(str255(std::to_string(n).c_str(), kCsetNative));
    if (!nameused(names, candidate)) {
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

tqcSeqn* sCallSetUpInClass(const fmtref& cls, tqappfile* from) {
  if (!fmtref::isvalid(cls)) return nullptr;
  str255 name;
  rstr(kResSetUpMethod, name);
  const short method = instfmt(cls).fastfindname(0, name);
  if (method < 0) return nullptr;
  auto* run = new tqcSeqn(cls, 0, method);
  fldval library;
  if (tqappfile::isvalid(from)) {
    locptype loc;
    loc.setfref(cls.app, 0);
    library.setitemref(tqiAppfile::make(loc, from, nullptr, 0), 1);
  } else {
    library.setnull(kItemref, 0);
  }
  fldval* values[] = {&library};
  run->setparameters(1, values, 0);
  return run;
}

int16_t sNewClassViaWizard(tqappfile* target, const compObj& entry, const strxxx& name) {
  if (!tqappfile::isvalid(target)) return 0;
  int32_t number = 0;
  fmtty type = 0;
  if (entry.library != nullptr) {
    // A class of a user library: the new class is its subclass.
    if (!tqappfile::isvalid(entry.library) || !entry.library->find(entry.name, number, type, 1, 1)) return 0;
    fmtref made;
    if (const int16_t err = fmtref{entry.library, number}.makesubclass(name, target, made, 0)) {
      showerror(err);
      return -1;
    }
    return 0;
  }
  tqappfile* store = gCSTlibrary ? gCSTlibrary->library() : nullptr;
  if (!tqappfile::isvalid(store) || !store->find(entry.name, number, type, 1, 1)) return 0;
  return sCreateWizardClass(fmtref{store, number}, store, target, name);
}
