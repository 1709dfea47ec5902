// The open-library layer: the list of open libraries, opening (openapp and
// setapp) and closing (closeapp, closeallapp), the default library, users
// and valid internal names.

#include "app/qappn.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/aevents.h"
#include "app/appgnum.h"
#include "app/bmpmanager.h"
#include "app/datadialog.h"
#include "app/firstlibs.h"
#include "app/lookups.h"
#include "app/prefs.h"
#include "app/qrtime.h"
#include "app/recentlibs.h"
#include "app/textfile.h"
#include "app/timerseq.h"
#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/recentfiles.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "engine/impexp/expdialogs.h"
#include "engine/method/datafiles.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "ide/classbrowser.h"
#include "ide/dfbrowser.h"
#include "ide/tqcfmtref.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/appstartup.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/recentclasses.h"
#include "menus/libmenus.h"
#include "menus/qmenu.h"
#include "platform/qfile.h"
#include "platform/tqwnd.h"
#include "ide/cstlibrary.h"
#include "plugins/oldext.h"
#include "server/taskinst.h"

uchar qappn::quorvel = 0;
uchar qappn::qev = 0;
uchar qappn::velmora = 0;

namespace {

constexpr int16_t kErrNoMemory = 1109;
constexpr int16_t kErrOpenInBrowser = 1577;
constexpr int16_t kErrOpenPrivate = 1578;
constexpr int16_t kErrOnlyPrivate = 1587;
constexpr int16_t kErrNoUser = 25203;
constexpr int32_t kResStartupTaskName = 19246;
constexpr int kMaxRenames = 99;
constexpr int16_t kErrDataNameUsed = 25205;

// Events the list runs at once.
constexpr evcode kEvFirstData = 34;
constexpr evcode kEvLastData = 35;

// Header items of the library file that this layer reads or writes.
enum : short {
  kItemDefaultData = 1,      // the path of the default data file
  kItemUniqueNames = 2,
  kItemStdFldNames = 4,
  kItemSqlStrip = 17,
  kItemInternalName = 30,
  kItemFiscalYearEnd = 33,
  kItemStartupTask = 36,
  kItemFilter = 50,
  kItemFlag51 = 51,
  kItemJavaObjects = 58,
};

// The library preferences kept in the library object while it is open:
// each a header item read one way on opening and written back the other
// way on closing.
enum class reading : uchar {
  nonzero,  // a flag, on when the stored value is not 0
  zero,     // a flag, on when the stored value is 0 (stored inverted)
  one,      // a flag, on when the stored value is 1
  value,    // the value itself
  dpi,      // a resolution, 0 standing for 96
};
constexpr int32_t kDefaultDpi = 96;

struct prefitem {
  short item;
  reading how;
  bool readonopen;  // false: cleared on opening, only written back
  int32_t (*get)(const tqappfile&);
  void (*set)(tqappfile&, int32_t);
};

#define ZEMRA_PREF_FLAG(item, how, getter, setter) \
  {item, reading::how, true, [](const tqappfile& l) -> int32_t { return l.getter() ? 1 : 0; }, \
   [](tqappfile& l, int32_t on) { l.setter(on ? 1 : 0); }}
#define ZEMRA_PREF_EVENT(item, kind) \
  {item, reading::nonzero, true, [](const tqappfile& l) -> int32_t { return l.needevents(kind) ? 1 : 0; }, \
   [](tqappfile& l, int32_t on) { l.setneedevents(kind, on ? 1 : 0); }}
#define ZEMRA_PREF_SCALE(item, k) \
  {item, reading::value, true, [](const tqappfile& l) -> int32_t { return l.scalingfactor(k); }, \
   [](tqappfile& l, int32_t v) { l.setscalingfactor(k, static_cast<int16_t>(v)); }}
#define ZEMRA_PREF_MORE(item, how) \
  {item, reading::how, true, [](const tqappfile& l) -> int32_t { return l.getprefflag(item) ? 1 : 0; }, \
   [](tqappfile& l, int32_t on) { l.setprefflag(item, on ? 1 : 0); }}

const prefitem kPrefs[] = {
    ZEMRA_PREF_FLAG(kItemUniqueNames, zero, uniquefldname, setuniquefldname),
    {3, reading::value, true, [](const tqappfile& l) -> int32_t { return l.pictshare(); },
     [](tqappfile& l, int32_t v) { l.setpictshare(static_cast<uchar>(v)); }},
    {kItemStdFldNames, reading::zero, false, [](const tqappfile& l) -> int32_t { return l.StdFldNames() ? 1 : 0; },
     [](tqappfile& l, int32_t on) { l.setStdFldNames(on ? 1 : 0); }},
    ZEMRA_PREF_FLAG(5, nonzero, senFieldSearch, setsenFieldSearch),
    ZEMRA_PREF_FLAG(6, zero, CaseSensitiveFileNames, setCaseSensitiveFileNames),
    ZEMRA_PREF_FLAG(7, zero, quotedExport, setquotedExport),
    ZEMRA_PREF_EVENT(8, tqappfile::kMouseEvents),
    ZEMRA_PREF_EVENT(9, tqappfile::kKeyEvents),
    ZEMRA_PREF_EVENT(10, tqappfile::kRMouseEvents),
    ZEMRA_PREF_EVENT(11, tqappfile::kStatusEvents),
    ZEMRA_PREF_FLAG(kItemSqlStrip, nonzero, Sqlstripspaces, setSqlstripspaces),
    {18, reading::value, true, [](const tqappfile& l) -> int32_t { return l.Canfocusbuttons(); },
     [](tqappfile& l, int32_t v) { l.setCanfocusbuttons(static_cast<int16_t>(v)); }},
    ZEMRA_PREF_FLAG(19, nonzero, AppWillScale, setAppWillScale),
    ZEMRA_PREF_SCALE(20, 0),
    ZEMRA_PREF_SCALE(21, 1),
    ZEMRA_PREF_FLAG(22, nonzero, AppWillFontScale, setAppWillFontScale),
    {32, reading::value, true,
     [](const tqappfile& l) -> int32_t { return static_cast<int32_t>(l.DefaultWindowColor()); },
     [](tqappfile& l, int32_t v) { l.setDefaultWindowColor(static_cast<uint32_t>(v)); }},
    {34, reading::value, true, [](const tqappfile& l) -> int32_t { return l.getWeekStart(); },
     [](tqappfile& l, int32_t v) { l.setWeekStart(static_cast<uchar>(v)); }},
    ZEMRA_PREF_MORE(35, nonzero),
    // The stored setting, not getCenturyRange's answer (which fills in 0).
    {43, reading::value, true, [](const tqappfile& l) -> int32_t { return l.getCenturyRangeSetting(); },
     [](tqappfile& l, int32_t v) { l.setCenturyRange(v); }},
    ZEMRA_PREF_MORE(44, nonzero),
    ZEMRA_PREF_MORE(kItemFlag51, nonzero),
    ZEMRA_PREF_MORE(52, nonzero),
    ZEMRA_PREF_FLAG(54, zero, getcalcerrors, setcalcerrors),
    ZEMRA_PREF_MORE(55, one),
    // Read as the design resolution (and taken as the current one); written
    // back from the current one.
    {56, reading::dpi, true, [](const tqappfile& l) -> int32_t { return l.getcurdpi(); },
     [](tqappfile& l, int32_t v) {
       l.setdesigndpi(static_cast<int16_t>(v));
       l.setcurdpi(static_cast<int16_t>(v));
     }},
    ZEMRA_PREF_MORE(57, nonzero),
    ZEMRA_PREF_FLAG(kItemJavaObjects, nonzero, convertknownjavaobjects, setconvertknownjavaobjects),
};

#undef ZEMRA_PREF_FLAG
#undef ZEMRA_PREF_EVENT
#undef ZEMRA_PREF_SCALE
#undef ZEMRA_PREF_MORE

int32_t readpref(reading how, int32_t stored) {
  switch (how) {
    case reading::nonzero: return stored != 0 ? 1 : 0;
    case reading::zero: return stored == 0 ? 1 : 0;
    case reading::one: return stored == 1 ? 1 : 0;
    case reading::dpi: return stored == 0 ? kDefaultDpi : stored;
    case reading::value: break;
  }
  return stored;
}

int32_t storedpref(reading how, int32_t value) {
  switch (how) {
    case reading::nonzero:
    case reading::one: return value ? 1 : 0;
    case reading::zero: return value ? 0 : 1;
    case reading::dpi:
    case reading::value: break;
  }
  return value;
}

void runevent(evcode code) { (new tqcEv(code, nullptr))->exec(); }

// The header items of a library read at once, for the loops over many of
// them: each single read reads and decodes the header class again.
class headeritems {
 public:
  explicit headeritems(tqappfileStd* lib) {
    short err = 0;
    guhptr h(lib, 0, &err);
    if (err || !h.headrow()) return;
    mCount = h.headrow()->fcnt();
    mValues = std::make_unique<fldval[]>(static_cast<size_t>(mCount) + 1);
    for (short i = 1; i <= mCount; ++i) {
      h.headrow()->getfval(i, 127, 255, mValues[i]);
      // The row goes with the header object: each value keeps its own copy.
      mValues[i].makemine1();
    }
  }
  // An item as a library's own read gives it: empty character when there
  // is no such item.
  fldval& item(short n) {
    if (n >= 1 && n <= mCount) return mValues[n];
    mNone.setchar(str255(), 0);
    return mNone;
  }
  // The item's 32 bits: a colour stored as a number above the largest
  // integer (a system colour, 0x80000031) keeps them instead of being cut
  // to the largest integer.
  int32_t itemlong(short n) {
    fldval& v = item(n);
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    if (!(x >= kLeast32 && x <= kMost32)) return v.getlong();
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(x)));
  }
  static constexpr double kLeast32 = -2147483648.0, kMost32 = 4294967295.0;

 private:
  short mCount = 0;
  std::unique_ptr<fldval[]> mValues;
  fldval mNone;
};

void setitemlong(tqappfileStd* lib, short item, int32_t value, uchar save) {
  fldval v;
  v.setlong(value);
  lib->setmisc(item, v, save);
}

void itemtext(tqappfileStd* lib, short item, str255& out) {
  fldval v;
  lib->getmisc(item, v);
  out.clear();
  v.getchar(out, 0);
}

// A date item: the empty date when none is stored.
void readdateitem(fldval& v, datestamptype& out) {
  out.clear();
  if (v.getlong() == 0) return;
  uchar ok = 0;
  v.getdate(out, kDateDefault, &ok);
  if (!ok || !out.hasdate) out.clear();
}

bool isdigitch(uchar c) { return c >= '0' && c <= '9'; }

// The library filter of a library (item 50, stored at once): every bit set
// except bit 16 for a new library and bit 17 in one edition mode.
void setinitialfilter(tqappfileStd* lib, uchar isnew) {
  uint32_t mask = 0xFFFFFFFFu;
  if (isnew) mask &= ~(1u << 16);
  if (qappn::quorvel) mask &= ~(1u << 17);
  setitemlong(lib, kItemFilter, static_cast<int32_t>(mask), 1);
}

}  // namespace

qappn* qappn::sShell = nullptr;

void qappn::setquorvel(uchar on) {
  quorvel = on ? 1 : 0;
  seqnrec1::generatedblocks = quorvel;
}

qappn::qappn() : rtonly(rtflag0), development(rtflag0 ? 0 : 1) {
  // The layers below reach the list, the library commands and the
  // conversion question through the services this object installs.
  mGnum = makeshellgnum(*this);
  mPreviousGnum = installgnums(mGnum.get());
  installsqcgroup(sqcAppn, &sqcAppnShell);
  mPreviousShell = sShell;
  if (sShell) sShell->mNextShell = this;
  sShell = this;
  qfile::setcanconvertproc(&canconvertprompt);
  setdatafilehooks([](tqchan* chan, const std::string& file, bool first) { sShell->dataopened(chan, file, first); },
                   [](bool last) { sShell->dataclosed(last); });
  // The tasks: the built-in task lasts as long as the application object
  // that made it (one made inside another uses the outer one's).
  mMadeTasks = appinst::builtintask == nullptr;
  if (mMadeTasks) taskinst::initialize();
}

qappn::~qappn() {
  // What the start made goes first, as at the quit: libraries are still
  // open then.
  endstart();
  // Libraries still open at the end of the program close without asking.
  closeallapp(1, 1);
  sweepclosed(1);
  endtasks();
  // Icon libraries left on the list are not asked about once it is gone.
  if (mFirstIcon && gFirstIconApp() == mFirstIcon) gSetFirstIconApp(nullptr);
  // Objects need not end in the reverse order of their making (the
  // program's own object is made on first use, perhaps while another
  // exists): one made after this one goes back past it when it ends,
  // never to this one, which is gone by then.
  // The service of numbered commands goes the same way.
  if (sShell == this) {
    sShell = mPreviousShell;
    installsqcgroup(sqcAppn, sShell ? &sqcAppnShell : nullptr);
    qfile::setcanconvertproc(sShell ? &canconvertprompt : nullptr);
    if (!sShell) setdatafilehooks(nullptr, nullptr);
    restoregnums(mPreviousGnum);
  } else if (mNextShell) {
    mNextShell->mPreviousShell = mPreviousShell;
    mNextShell->mPreviousGnum = mPreviousGnum;
  }
  if (mPreviousShell && mPreviousShell->mNextShell == this) mPreviousShell->mNextShell = mNextShell;
}

void qappn::endtasks() {
  if (!mMadeTasks) return;
  mMadeTasks = false;
  taskinst::terminate();
}

int16_t qappn::Start(StartParms& parms) {
  // A missing server file leaves the address empty.
  readZDBServer(zdbserver);
  return qbase::Start(parms);
}

// ---------------------------------------------------------------- the list

namespace {
// Takes lib out of the list that starts at head; true when it was in it.
bool unlinkfrom(tqappfile*& head, tqappfile* lib) {
  if (!lib) return false;
  bool found = head == lib;
  if (found) {
    head = lib->getnextapp();
  } else {
    for (tqappfile* at = head; at; at = at->getnextapp())
      if (at->getnextapp() == lib) {
        at->setnextapp(lib->getnextapp());
        found = true;
        break;
      }
  }
  if (found) lib->setnextapp(nullptr);
  return found;
}

// Puts lib at the end of the list that starts at head.
void appendto(tqappfile*& head, tqappfile* lib) {
  lib->setnextapp(nullptr);
  if (!head) {
    head = lib;
    return;
  }
  tqappfile* last = head;
  while (last->getnextapp()) last = last->getnextapp();
  last->setnextapp(lib);
}

bool inlist(const tqappfile* head, const tqappfile* lib) {
  for (const tqappfile* at = head; lib && at; at = at->getnextapp())
    if (at == lib) return true;
  return false;
}
}  // namespace

tqappfile* qappn::findapp(const strxxx& name, uchar bytask, appinst* task) const {
  for (tqappfile* lib = mFirst; lib; lib = lib->getnextapp()) {
    if (bytask && lib->getprivate() && lib->getprivate() != task) continue;
    if (lib->getinternalname().compare(name, 1) == 0) return lib;
  }
  return nullptr;
}

bool qappn::isvalid(const tqappfile* lib) const { return inlist(mFirst, lib); }

bool qappn::nextapp(tqappfile*& cursor, uchar bytask, appinst* task) const {
  cursor = cursor ? cursor->getnextapp() : mFirst;
  while (cursor && bytask && cursor->getprivate() && cursor->getprivate() != task) cursor = cursor->getnextapp();
  return cursor != nullptr;
}

int32_t qappn::appcount() const {
  int32_t n = 0;
  for (tqappfile* lib = mFirst; lib; lib = lib->getnextapp()) ++n;
  return n;
}

// A library counts when all is set or its start-up task is not a task of
// the development environment (its attribute 328). Of those, the last
// without a private task; else the component store's library when there is
// one; else the last with a private task; else null.
tqappfile* qappn::defaultapp(uchar all) const {
  tqappfile* shared = nullptr;
  tqappfile* privat = nullptr;
  for (tqappfile* lib = mFirst; lib; lib = lib->getnextapp()) {
    const appinst* task = lib->getstartuptask();
    if (!all && task != nullptr && superinst::isvalid(task) && (task->gettaskflags() & appinst::kTaskShared) != 0)
      continue;
    (lib->getprivate() ? privat : shared) = lib;
  }
  if (shared) return shared;
  if (gCSTlibrary && tqappfile::isvalid(gCSTlibrary->library())) return gCSTlibrary->library();
  return privat;
}


void qappn::unlink(tqappfile* lib) {
  unlinkfrom(mFirst, lib);
  gSetFirstApp(mFirst);
}

void qappn::addIconAppFile(tqappfile* lib) {
  if (lib && !inlist(mFirst, lib) && !inlist(mFirstIcon, lib)) appendto(mFirstIcon, lib);
  gSetFirstIconApp(mFirstIcon);
}

void qappn::removeIconAppFile(tqappfile* lib) {
  unlinkfrom(mFirstIcon, lib);
  gSetFirstIconApp(mFirstIcon);
}

bool qappn::isIconAppFile(const tqappfile* lib) const { return inlist(mFirstIcon, lib); }

// ---------------------------------------------------------------- names

uchar qappn::gCreateDefaultInternalName(strxxx& name, uchar test) {
  auto special = [](uchar c) { return c == '$' || c == '(' || c == ')' || c == '[' || c == ']'; };
  if (test) {
    if (name.empty() || isdigitch(name[1])) return 0;
    for (short i = 1; i <= name.len(); ++i)
      if (special(name[i]) || name[i] == '.') return 0;
    return 1;
  }
  for (short i = 1; i <= name.len(); ++i) {
    if (special(name[i])) {
      name[i] = '_';
    } else if (name[i] == '.') {
      // A "." from the second character on followed by exactly three more
      // characters starts the file's extension: the name ends before it.
      if (i >= 2 && name.len() - i == 3) {
        name.setlen(i - 1);
        return 1;
      }
      name[i] = '_';
    }
  }
  return 1;
}

void qappn::derivename(tqappfileStd* lib, str255& name) const {
  itemtext(lib, kItemInternalName, name);
  if (name.empty()) lib->getappname(name, 0);
  numbername(name, [this](const strxxx& n) { return findapp(n) != nullptr; });
}

void qappn::numbername(str255& name, const std::function<bool(const strxxx&)>& taken) {
  gCreateDefaultInternalName(name, 0);
  for (int tries = 0; tries < kMaxRenames && taken(name); ++tries) {
    if (name.empty()) name.set("X", kCsetNative);
    if (name.len() == 255) name.setlen(253);
    const uchar last = name[name.len()];
    if (last >= '0' && last <= '8') {
      name[name.len()] = static_cast<uchar>(last + 1);
    } else if (last == '9') {
      name[name.len()] = '1';
      name.concat('0', kCsetNative);
    } else {
      name.concat('1', kCsetNative);
    }
  }
  if (!name.empty() && isdigitch(name[1])) name.insert('_', 1, kCsetNative);
}

// ---------------------------------------------------------------- users

int16_t qappn::logon(tqappfileStd& lib, const strxxx& password) {
  // One read of the header (each entry asked apart read it nine times).
  bool anyset = false;
  lib.anypassword(anyset);
  // A library that holds no password has its master logged on, whatever
  // name was given: there is nothing to check it against.
  if (!anyset) return 0;
  if (password.empty()) return -1;
  // Names are compared upper-cased; a password set in another case (the
  // store keeps the text it was given) still matches its own text.
  str255 upper(password);
  upper.convcase(1);
  int16_t user = -1;
  for (short n = 0; n <= 8 && user < 0; ++n) {
    uchar isset = 0;
    str15 ignored;
    // Only entries that hold a password can match a non-empty text.
    if (lib.getuname(n, ignored, &isset) != 0 || !isset) continue;
    if (lib.checkuname(n, upper) || lib.checkuname(n, password)) user = n;
  }
  return user;
}

int16_t qappn::getusr(const tqappfile* lib, int16_t* info) const {
  if (!isvalid(lib)) {
    if (info) *info = 0;
    return -1;
  }
  if (info) *info = lib->getcuruinfo();
  return lib->getcuruser();
}

void qappn::openuser(tqappfile* lib, int16_t user) {
  if (!isvalid(lib)) return;
  if (user < 0) {
    // Nobody may use the library: it closes.
    if (gstack) gstack->push(new tqcGnum(kGnumCloseLibrary, lib));
    threadGMvars::current().flag = 0;
    return;
  }
  short info = 0;
  if (user > 0)
    if (tqappfileStd* store = tqappfileStd::openstore(lib)) store->getuinfo(user, info);
  lib->setcuruser(user);
  lib->setcuruinfo(info);
  threadGMvars::current().flag = 1;
}

void qappn::closeuser(tqappfile* lib) {
  if (!isvalid(lib)) return;
  if (mainStack) mainStack->push(new tqcBlock(kBlockWindowsGone));
  lib->setcuruser(-1);
  lib->setcuruinfo(-1);
}

// ---------------------------------------------------------------- opening

void qappn::newlibraryheader(tqappfileStd* lib) {
  // The store writes each setting as it is given one.
  for (short item : {kItemSqlStrip, kItemStdFldNames, kItemUniqueNames, kItemFlag51, kItemJavaObjects})
    setitemlong(lib, item, 1, 1);
  setinitialfilter(lib, 1);
  str255 task;
  rstr(kResStartupTaskName, task);
  fldval v;
  v.setchar(task, 0);
  lib->setmisc(kItemStartupTask, v, 1);
  int32_t cls = 0;
  if (classdir(lib).insert(task, kFmtTask, cls) != 0) return;
  // The start-up task class starts with its construct and destruct methods.
  instfmt view(fmtref{lib, cls});
  for (short m = 0; m < 2; ++m) {
    if (view.insert(0, m) < 0) return;
    view.setsqnum(0, m);
    str255 name;
    tqitemref::getanumtext(m == 0 ? kMsgConstruct : kMsgDestruct, name);
    view.setseqnname(name);
  }
}

int16_t qappn::setapp(tqappfileStd* lib, int16_t user) {
  // 1. The preferences the library object keeps.
  headeritems items(lib);
  for (const prefitem& p : kPrefs) p.set(*lib, p.readonopen ? readpref(p.how, items.itemlong(p.item)) : 0);
  datestamptype fiscal;
  readdateitem(items.item(kItemFiscalYearEnd), fiscal);
  lib->setFiscalYearEnd(fiscal);
  // 2. The user: an unprotected library has its master logged on.
  short info = -1;
  if (user == 0) {
    info = 0;
  } else if (user > 0) {
    lib->getuinfo(user, info);
  }
  lib->setcuruser(user);
  lib->setcuruinfo(info);
  // 3. Its file classes are declared to the data manager.
  lib->buildlfarr();
  // 6. Append to the list.
  const bool first = mFirst == nullptr;
  appendto(mFirst, lib);
  gSetFirstApp(mFirst);
  aevents::libraryopened(lib, first);
  if (first) runevent(kEvFirstLibrary);
  return 0;
}

int16_t qappn::openapp(tqappfile*& result, const strxxx& path, filevref_struct folder, uchar create,
                       uchar closeothers, uchar atstartup, const strxxx* internal, const strxxx* user,
                       uchar needuser, uchar frombrowser, uchar addrecent) {
  // 2. The browser case needs the development environment's browser task.
  const bool browser = frombrowser && classbrowser().inbrowsertask();
  // 3.
  result = nullptr;
  const str255 fullpath(path);
  // 4. A library open on the same file.
  for (tqappfile* lib = mFirst; lib;) {
    tqappfileStd* store = tqappfileStd::openstore(lib);
    tqappfile* next = lib->getnextapp();
    if (store && store->issame(fullpath, folder)) {
      if (lib->getprivate()) return kErrOpenPrivate;
      if (browser) return kErrOpenInBrowser;
      if (internal && !internal->empty() && !closeothers) {
        tqappfile* other = findapp(*internal);
        if (other && other != lib) return kErrNameUsed;
      }
      if (!closeapp(lib, 1)) {
        if (closeothers) closeallapp(0, 0);
        return 0;
      }
      break;
    }
    lib = next;
  }
  // 5.
  std::unique_ptr<tqappfileStd> lib(new (std::nothrow) tqappfileStd);
  if (!lib) return kErrNoMemory;
  // 6.
  uchar converted = 0;
  int16_t err = create ? lib->create(fullpath, folder, 1, converted)
                       : lib->open(fullpath, folder, 1, 0, rtonly, converted);
  if (err) return err;
  // 7.
  if (closeothers) closeallapp(0, 0);
  lib->setcannotclose(atstartup != 0);
  // 8.
  str255 name;
  if (internal && !internal->empty()) {
    if (findapp(*internal)) return kErrNameUsed;
    name.assign(*internal);
  } else {
    derivename(lib.get(), name);
  }
  lib->setinternalname(name);
  // 9. A library always opened privately belongs to the current task.
  if (lib->getAlwaysprivate()) {
    if (browser) return kErrOnlyPrivate;
    lib->setprivate(dynamic_cast<appinst*>(threadGMvars::current().curtask));
  }
  // 10.
  const str255 given(user ? str255(*user) : str255());
  int16_t who = logon(*lib, given);
  if (needuser && who < 0) return kErrNoUser;
  // 11.
  if (create) newlibraryheader(lib.get());
  // 12.
  if ((err = setapp(lib.get(), who))) return err;
  // 14.
  lib->setupdatecheck(true);
  if (gCSTlibrary) gCSTlibrary->openLibrary(lib.get(), 1);
  // A library that keeps icons of its own has them found by picture id.
  if (gBMPmanager) gBMPmanager->addHashIcons(lib.get());
  // 15. Opened from the browser or asked to, a library of no task's own
  // goes first in the recent libraries while developing.
  if ((browser || addrecent) && !lib->getprivate() && isdevelopment()) {
    str255 file, full;
    lib->getappname(file, 0);
    lib->getappname(full, 1);
    if (addToRecentFilesMenu(file, full, cfgRecentFiles, kRecentPathKeys, kRecentLibraryNameKeys))
      rebuildRecentFilesMenu(cfgRecentFiles);
  }
  // 16.
  if (firstappndone) {
    qmenu tools;
    if (tools.open(kMenuTools)) tools.rebuild();
  }
  lib->setopencompleted(true);
  tqfld::stdMessAll(tqfld::kStdLibraryOpened, reinterpret_cast<intptr_t>(lib.get()), 0);
  tqfClassBrowser::sLibOpenClose(tqfld::kStdLibraryOpened, lib.get(), true, classbrowser().inbrowsertask());
  taskinst::sWebServiceLibOpenClose(tqfld::kStdLibraryOpened, lib.get(), 1);
  rebuildOpenLibsMenu();
  libschanged = 1;
  result = lib.release();
  return 0;
}

// ---------------------------------------------------------------- closing

bool qappn::canclose(tqappfile* lib, appinst* task, uchar force) {
  if (!force) {
    if (lib->getcannotclose()) return false;
    if (task && lib->getprivate() && lib->getprivate() != task) return false;
  }
  // 2. Every task and remote task instance of the library is asked (its
  // can-close method decides); other instances close with the library.
  std::vector<std::pair<appinst*, int32_t>> tasks;
  for (appinst* at = nullptr; appinst::next(at, lib, 0, 0);)
    if (at->gettype() == kInstTask || at->gettype() == kInstRemoteTask) tasks.emplace_back(at, at->ident());
  for (const auto& [inst, ident] : tasks)
    if (appinst::isvalid(inst, ident, 1, 0) && !inst->canclose(1, task, force)) return false;
  return true;
}

void qappn::writeprefs(tqappfileStd* lib) {
  // Only a setting whose reading changed is written: closing a library
  // whose settings stand writes nothing to its file, and a stored value
  // that reads the same (5 for a flag on when non-zero) is kept.
  headeritems items(lib);
  for (const prefitem& p : kPrefs) {
    const int32_t stored = items.itemlong(p.item);
    const int32_t now = p.get(*lib);
    if (readpref(p.how, stored) != now) setitemlong(lib, p.item, storedpref(p.how, now), 1);
  }
  datestamptype stored, now;
  readdateitem(items.item(kItemFiscalYearEnd), stored);
  lib->getFiscalYearEnd(now);
  if (std::memcmp(&stored, &now, sizeof now) != 0) {
    fldval v;
    if (now.hasdate)
      v.setdate(now, kDateDefault);
    else
      v.setlong(0);
    lib->setmisc(kItemFiscalYearEnd, v, 1);
  }
}

namespace {

// The windows a library close has asked already, by window and top field
// (an address alone may be a new window's by the second round).
using askedwindows = std::vector<std::pair<const tqwnd*, int32_t>>;

// Closes every window whose field needs the closing library (window
// instances only with instances), each asked as its close box would. A
// window is asked once in a close: one that refused in the first round is
// not asked again in the second. The field of a window that agreed hears
// of the close before the window goes, and it goes now, not between
// events: the library it shows goes at the end of its close. A window that
// stays hears of it with every field at the end of the close.
void closewindowsneeding(tqappfile* lib, bool instances, askedwindows& asked) {
  std::vector<tqwnd*> found;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->wfld && (instances || w->gnum != tqwnd::kWindowInstance) && w->wfld->needsApp(lib) &&
        std::find(asked.begin(), asked.end(), std::pair<const tqwnd*, int32_t>{w, w->wfld->uniqueid()}) ==
            asked.end())
      found.push_back(w);
  for (tqwnd* w : found) {
    // A close may take other windows with it.
    if (!tqwnd::isValid(w) || w->wfld == nullptr) continue;
    tqwfld* field = w->wfld;
    asked.emplace_back(w, field->uniqueid());
    w->wclose(0, 1);
    if (!tqwnd::isValid(w) || !w->isclosing()) continue;
    if (tqfld::isValid(field))
      field->WndProc(tqfld::kStdMessage + tqfld::kStdLibraryClosed, reinterpret_cast<intptr_t>(lib), 0);
    if (tqwnd::isValid(w) && w->isclosing()) w->wclose(1, 0);
  }
}

}  // namespace

uchar qappn::closeapp(tqappfile* lib, uchar ask) {
  // 1.
  if (!isvalid(lib)) return 1;
  if (std::find(mClosingList.begin(), mClosingList.end(), lib) != mClosingList.end()) return 1;
  // 2.
  // The current task may be one a library closed before (a start-up task
  // made current): only a live one is looked at.
  superinst* current = threadGMvars::current().curtask;
  appinst* task = superinst::isvalid(current) ? dynamic_cast<appinst*>(current) : nullptr;
  if (ask && !canclose(lib, task, 0)) return 0;
  // 3.
  mClosingList.push_back(lib);
  tqfClassBrowser::sLibOpenClose(tqfld::kStdLibraryClosed, lib, true, classbrowser().inbrowsertask());
  // 5. The windows that need it close, but for its window instances; the
  // editor windows of its classes close too (their classes written back
  // first).
  askedwindows asked;
  closewindowsneeding(lib, false, asked);
  closeLibraryEditors(lib);
  expdialogsclose(lib);
  // 6. Its asynchronous methods and instances go.
  tqcTstack::cancelAllAsyncMethods(lib);
  appinst::closeall(lib, 1, 0);
  if (superinst::isvalid(lib->getstartuptask())) lib->getstartuptask()->forceclose(1);
  lib->setstartuptask(nullptr);
  // 7. Every window that still needs it.
  closewindowsneeding(lib, true, asked);
  // 8. Every method stack drops it.
  {
    std::vector<tqcSstack*> stacks;
    {
      threadCritical crit;
      tqcSstack* s = nullptr;
      while (tqcSstack::next(1, s)) stacks.push_back(s);
    }
    for (tqcSstack* s : stacks) s->closeapp(lib);
  }
  // 9. Its lookups close; timer and about methods in it are forgotten, and
  // so are its recent classes.
  gLookups().closelookups(lib);
  gTimers().libraryclosing(lib);
  {
    // The old-style externals only it used go with it.
    locptype at;
    at.app = lib;
    closeExtcode(at, false);
  }
  setRecmenu(kRecLibraryClosed, fmtref{lib, 0});
  // Its file classes leave the data manager with their record buffers.
  lib->droplfarr();
  // 10. The last library takes the data files with it.
  if (mFirst == lib && !lib->getnextapp()) {
    runevent(kEvLastLibrary);
    closedata(nullptr);
  }
  // 11.
  tqappfileStd* store = tqappfileStd::openstore(lib);
  if (store && !store->isreadonly()) writeprefs(store);
  // 13.
  aevents::libraryclosing(lib);
  unlink(lib);
  if (tqfDataFileBrowser* browser = tqfDataFileBrowser::find()) browser->fileClassChange();
  // 14. The object goes once no method of it runs any more (a method of
  // the library may have closed it; its run ends when the line returns).
  mClosingList.erase(std::find(mClosingList.begin(), mClosingList.end(), lib));
  taskinst::sWebServiceLibOpenClose(tqfld::kStdLibraryClosed, lib, 0);
  tqfld::stdMessAll(tqfld::kStdLibraryClosed, reinterpret_cast<intptr_t>(lib), 0);
  rebuildOpenLibsMenu();
  {
    qmenu tools;
    if (tools.open(kMenuTools)) tools.rebuild();
  }
  if (gCSTlibrary) gCSTlibrary->closeLibrary(lib, 1);
  libschanged = 1;
  mPendingDelete.push_back(lib);
  sweepclosed();
  return 1;
}

namespace {
// Whether a method of the library is on some stack.
bool running(const tqappfile* lib) {
  threadCritical crit;
  tqcSstack* s = nullptr;
  while (tqcSstack::next(1, s))
    for (tqcmd* c = s->top(); c; c = c->next)
      if (c->kind == kCmdSeqn && static_cast<tqcSeqn*>(c)->cref.app == lib) return true;
  return false;
}
}  // namespace

namespace {
std::atomic<int32_t> sFailedCloses{0};
}  // namespace

int32_t failedcloses() { return sFailedCloses.load(std::memory_order_relaxed); }

void qappn::sweepclosed(uchar force) {
  for (auto it = mPendingDelete.begin(); it != mPendingDelete.end();) {
    if (!force && running(*it)) {
      ++it;
      continue;
    }
    tqappfile* lib = *it;
    it = mPendingDelete.erase(it);
    // The library's altered classes are written as its file closes. A write
    // that fails (a class another user deleted meanwhile) is told with the
    // store's code, not lost with the object.
    if (gBMPmanager) gBMPmanager->deleteHashIcons(lib);
    if (tqappfileStd* store = tqappfileStd::openstore(lib)) {
      str255 path;
      store->getappname(path, 1);
      if (const short err = store->close()) {
        messfile(err, path);
        ++sFailedCloses;
      }
    }
    delete lib;
  }
}

uchar qappn::checkallcanclose() {
  appinst* task = dynamic_cast<appinst*>(threadGMvars::current().curtask);
  for (tqappfile* lib = mFirst; lib; lib = lib->getnextapp())
    if (!canclose(lib, task, 1)) return 0;
  return 1;
}

uchar qappn::closeallapp(uchar force, uchar noask) {
  // 1.
  if (force && !noask && !checkallcanclose()) return 0;
  // 2. and 3.
  uchar all = 1;
  tqappfile* lib = mFirst;
  while (lib) {
    tqappfile* next = lib->getnextapp();
    bool closed = false;
    if (force) {
      closed = closeapp(lib, 0) != 0;
    } else if (!lib->getcannotclose()) {
      closed = closeapp(lib, 1) != 0;
      if (!closed && !lib->getprivate()) all = 0;
    }
    if (closed) {
      lib = isvalid(next) ? next : mFirst;
    } else {
      lib = next;
    }
  }
  return all;
}

// ---------------------------------------------------------------- data files

int16_t qappn::opendata(tqchan*& chan, const strxxx& path, uchar create, uchar closeall, uchar readonly,
                        const strxxx* internal, uchar inbrowser) {
  chan = nullptr;
  const std::string file(path.view());
  // 1. A file open already is closed first, so that it opens again in the
  // mode asked for (channels on one file share its open mode).
  if (closeall) {
    closedata(nullptr, 1);
  } else if (tqchan* same = dfFindfile(file)) {
    closedata(same);
  }
  // 2.
  if (internal && !internal->empty() && dfFind(std::string(internal->view()))) return kErrDataNameUsed;
  // 5. The internal name: given, else the file name made valid and
  // numbered against the open data files.
  str255 name;
  if (internal && !internal->empty()) {
    name.assign(*internal);
  } else {
    const size_t slash = file.find_last_of('/');
    name.set(file.substr(slash == std::string::npos ? 0 : slash + 1).c_str(), kCsetNative);
    numbername(name, [](const strxxx& n) { return dfFind(std::string(n.view())) != nullptr; });
  }
  // 8. Opened from the class browser beside other data files, the file is
  // only opened: the current data file stays.
  const bool browser = inbrowser && classbrowser().inbrowsertask();
  const bool wasopen = dfAnyopen();
  // 3. and 4. (10. follows in dataopened, as for the data commands)
  if (int16_t err = dfOpen(file, std::string(name.view()), create, 0, chan, readonly)) return err;
  if (browser && wasopen) return 0;
  // 9. It becomes the current data file: the file classes of the open
  // libraries bound to the one before follow it.
  dfSetcurrent(chan);
  return 0;
}

void qappn::dataopened(tqchan* chan, const std::string& file, bool first) {
  if (tqfDataFileBrowser* browser = tqfDataFileBrowser::find()) browser->dataOpened(chan, 0);
  // 10. The first data file becomes the default one of every open library,
  // unless it was opened read-only.
  if (!first) return;
  fldval v;
  v.setchar(str255(file.c_str(), kCsetPlatform), 0);
  const bool readonly = chan && chan->dbase() && chan->dbase()->isreadonly();
  // A library that names this file already keeps its header as it is: a
  // run that only opens its data file writes nothing to its library.
  for (tqappfile* lib = mFirst; lib && !readonly; lib = lib->getnextapp()) {
    tqappfileStd* store = tqappfileStd::openstore(lib);
    if (store == nullptr || store->isreadonly()) continue;
    fldval now;
    str255 named;
    if (store->getmisc(kItemDefaultData, now) == 0 && now.gettype() == kCharacter) now.getchar(named, 0);
    if (named.view() == std::string_view(file)) continue;
    store->setmisc(kItemDefaultData, v, 1);
  }
  dataopen = 1;
  runevent(kEvFirstData);
}

void qappn::dataclosed(bool last) {
  if (tqfDataFileBrowser* browser = tqfDataFileBrowser::find()) browser->dataClosed();
  if (last && dataopen) {
    dataopen = 0;
    runevent(kEvLastData);
  }
}

void qappn::closedata(tqchan* chan, uchar onlyclosable) {
  // The events follow in dataclosed, as for the data commands.
  if (chan || dfAnyopen()) dfClose(chan, onlyclosable);
}

int16_t qappn::doOpendefdata(tqappfile* lib) {
  if (!lib) lib = defaultapp(0);
  tqappfileStd* store = isvalid(lib) ? tqappfileStd::openstore(lib) : nullptr;
  if (!store) return 1;
  str255 name;
  itemtext(store, kItemDefaultData, name);
  bool fits = true;
  if (name.empty()) {
    // The library's path with the extension of its file name replaced; a
    // "." in a folder name is part of the folder, not an extension.
    store->getappname(name, 1);
    std::string path(name.view());
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot != std::string::npos) path.resize(dot);
    path += ".QD1";
    // A name that does not fit cannot be the file: the user chooses one,
    // as when the default does not open.
    fits = path.size() <= 255;
    if (fits) name.set(path.c_str(), kCsetPlatform);
  }
  tqchan* chan = nullptr;
  const int16_t err = fits ? opendata(chan, name, 0, 1, 0, nullptr) : 0;
  if (fits && err == 0) return 0;
  // The user chooses another. The dialog is answered before it returns, so
  // the stacks need no blocks while it is open. When no file opens, the
  // command that asked ends what waited for one (tqcGnum::run): a method
  // whose line gave way to the prompt stops there with the reason.
  return doChangedata(*this, chan, 1, 0, nullptr, 0, err, &name);
}
