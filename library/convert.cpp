// Conversion of old class rows and of whole old libraries: the version
// rules of one class row, and the pass over every class of a library with
// its progress, its report of what could not be converted, and the
// settings and system tables an old library no longer needs.

#include "library/convert.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/tstack.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/colortables.h"
#include "library/convtext.h"
#include "platform/userbreak.h"

tqappfile* convertinglib = nullptr;

namespace {

constexpr int32_t kTextConvertingV5 = 513;
constexpr int32_t kTextConverting = 509;
constexpr int32_t kTextClassProgress = 514;
constexpr int32_t kTextPass2Progress = 515;
constexpr int32_t kTextTraceHead = 9188;
constexpr int32_t kTextOldTables = 9180;
constexpr int32_t kTextOldTablesLast = 9188;

// Sets convertinglib for a scope and puts the previous value back.
class convertingscope {
 public:
  explicit convertingscope(tqappfile* lib) : mPrev(convertinglib) { convertinglib = lib; }
  ~convertingscope() { convertinglib = mPrev; }
  convertingscope(const convertingscope&) = delete;
  convertingscope& operator=(const convertingscope&) = delete;

 private:
  tqappfile* mPrev;
};

void setnumber(tqappfileStd* lib, short item, double value) {
  fldval v;
  v.setnum(value, 0);
  lib->setmisc(item, v, 1);
}

// Re-stamp mode: a version 4 library whose first menu class already has
// menu lines was converted before; its rows only need the current stamp.
bool alreadyconverted(tqappfileStd* lib) {
  classdir dir(lib);
  int32_t n = 0;
  if (!dir.next(n, kFmtMenu, nullptr, 1, 1) || n == 0) return false;
  std::shared_ptr<crbtype> row;
  if (lib->getfmt(n, row, 0) != 0 || !row) return false;
  short err = 0;
  appfmt fmt(row.get(), 0, lib, &err);
  fldval* v = fmt.getfvalp(kFmtColFields, 0);
  lsttype* lines = v == nullptr || v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
  const bool has = lines != nullptr && lines->linecnt() > 0;
  lib->release(n);
  aparr().delfmthan(lib, n, 0);
  return has;
}

// The class leaves memory after its turn in a pass, so that a pass over a
// large library holds one class at a time.
void dropfrommemory(tqappfileStd* lib, int32_t n) {
  lib->unload(n);
  lib->release(n);
  aparr().delfmthan(lib, n, 0);
}

}  // namespace

std::vector<convissue>& conversionissues() {
  static std::vector<convissue> issues;
  return issues;
}

uchar& makecodeclasses() {
  static uchar on = 0;
  return on;
}

void converterror(const fmtref& cls, int16_t message) {
  convissue issue;
  issue.cls = cls.cls;
  instfmt::getclassname(cls, issue.name);
  if (issue.name.empty()) {
    if (auto* lib = tqappfileStd::openstore(cls.app)) classdir(lib).getname(cls.cls, issue.name);
  }
  issue.message = message == kErrConvertSave ? kMsgConvertSave : message;
  issue.text = convtext::withname(issue.message, std::string(issue.name.view()));
  addconvissue(issue, cls);
}

void addconvissue(const convissue& issue, const fmtref& cls) {
  conversionissues().push_back(issue);
  traceAddClass(std::string(issue.name.view()) + "\t" + issue.text, cls);
}

void doworkmess(short message, const strxxx& classname, const strxxx& worktext) {
  const std::string line = std::string(worktext.view()) + convtext::withname(message, std::string(classname.view()));
  workmess(str255(line.c_str(), kCsetNative), nullptr);
}

short convertFormat(tqappfileStd* lib, int32_t number, std::shared_ptr<crbtype>& row, uchar deferpass2) {
  convertingscope scope(lib);
  if (!row) return 1;
  const int32_t version = row->getlong(kFmtColVersion);
  if (version > 5) return 0;
  if (version == 0) return kErrRowInvalid;
  if (version <= 2) return kErrRowTooOld;
  const fmtref ref{lib, number};
  // Colour numbers of old rows are read through the library's colour map,
  // which a library loads only when asked (the whole-library pass loads it
  // once).
  if (version <= 4 && !deferpass2) loadcolormap(lib);
  const uchar v4 = version == 4 ? 1 : 0;
  uchar madelines = 0;
  short layouterr = 0;
  if (version <= 4) {
    // The layout first: a menu's lines are made of its method titles as
    // they were, and field rows are nested before their methods are read.
    layouterr = convertlayout(lib, number, row.get(), v4, madelines);
    convertoldtitles(lib, number, row.get(), version);
  }
  const bool loaded = lib->loadclass(number) == 0;
  if (loaded) {
    instfmt cls(ref);
    if (version <= 4) {
      convertmethods(cls, v4);
      if (const short err = convertlayoutmethods(lib, cls, v4, madelines)) layouterr = err;
      cls.check(false);
      if (!deferpass2) convertmethods_pass2(cls, 0);
    }
    cls.checkfieldmethods();
  }
  if (layouterr == kErrLayoutNotBuilt) {
    // A layout that waits for a service this build lacks is not written
    // half converted: the library keeps the old row, to be converted when
    // the service is there, and what was made of its methods is dropped.
    // Read on its own, such a class does not open until then.
    converterror(ref, layouterr);
    if (loaded) {
      lib->unload(number);
      lib->release(number);
    }
    return layouterr;
  }
  // Any other issue of the layout is reported and the class kept as far as
  // it was converted.
  if (layouterr) converterror(ref, layouterr);
  row->setlong(kFmtColVersion, kClassRowVersion);
  row->setaltered(1);
  return lib->save(number, nullptr) != 0 ? kErrConvertSave : 0;
}

bool convertApp(tqappfileStd* lib, int32_t version, uchar& converted, const strxxx* shown) {
  if (version > 5) return true;
  convertingscope scope(lib);
  classdir dir(lib);
  str255 libname;
  if (shown)
    libname.assign(*shown);
  else
    lib->getappname(libname, 0);
  {
    convissue head;
    head.text = std::string(libname.view()) + " " + convtext::text(kTextTraceHead);
    addconvissue(head, fmtref{});
  }
  const std::string work = version == 5 ? convtext::text(kTextConvertingV5)
                                        : convtext::withname(kTextConverting, std::string(libname.view()));
  str255 worktext(work.c_str(), kCsetNative);
  workwind(nullptr, 0, 1, 0, &worktext, 0, 0, nullptr);

  loadcolormap(lib);
  if (version <= 4) setnumber(lib, 35, 1);
  setnumber(lib, 38, 8193);
  const bool restamp = version == 4 && alreadyconverted(lib);
  if (version <= 4) createStartupTask(lib);
  {
    fldval v;
    lib->getmisc(32, v);
    double old = 0;
    short dp = 0;
    if (!v.isnull()) v.getnum(old, dp);
    // A value with the top bit set is a colour value already.
    const uint32_t colour = old >= 2147483648.0 ? static_cast<uint32_t>(old) : oldcolour(lib, static_cast<int32_t>(old));
    setnumber(lib, 32, colour);
  }

  bool stopped = false;
  // Classes whose layout waits for a service: reported once, kept as they
  // were, and left out of the second method pass.
  std::set<int32_t> waiting;
  for (int pass = 1; pass <= 2 && !stopped; ++pass) {
    int32_t n = 0;
    fmtty type = 0;
    std::vector<int32_t> classes;
    while (dir.next(n, nullptr, type, 1, 1) && n != 0) {
      if ((pass == 1) == (type == kFmtFile) && n != tqappfileStd::kHeaderClass) classes.push_back(n);
    }
    for (int32_t cls : classes) {
      workinc(1, 1, 0);
      timedesc(0, 20, 0);
      const fmtref ref{lib, cls};
      std::shared_ptr<crbtype> row;
      if (lib->load(cls, row, 0) != 0 || !row) {
        // A class whose row cannot be read keeps it as it is: listed.
        converterror(ref, kMsgConvertFailed);
        continue;
      }
      str255 name;
      dir.getname(cls, name);
      if (!restamp) doworkmess(kTextClassProgress, name, worktext);
      short err = 0;
      if (row->getlong(kFmtColVersion) <= 5) {
        if (restamp) {
          row->setlong(kFmtColVersion, kClassRowVersion);
          row->setaltered(1);
          if (lib->save(cls, nullptr) != 0) err = kErrConvertSave;
        } else {
          err = convertFormat(lib, cls, row, 1);
        }
      }
      if (err == kErrLayoutNotBuilt) waiting.insert(cls);
      if (err && err != kErrLayoutNotBuilt)
        converterror(ref, err == kErrRowTooOld ? kMsgReplacedEmpty : err == kErrConvertSave ? err : kMsgConvertFailed);
      fmtty ty = 0;
      dir.getty(cls, ty);
      dropfrommemory(lib, cls);
      if (err == kErrConvertSave) {
        stopped = true;
        break;
      }
      if (err == kErrRowTooOld) {
        // Too old to read: the class is kept, empty, under its name.
        crbtype* empty = nullptr;
        if (appfmt::newfmtcrb(ty, empty) == 0) {
          std::unique_ptr<crbtype> owned(empty);
          if (lib->setfmt(cls, empty, nullptr) != 0) {
            converterror(ref, kErrConvertSave);
            stopped = true;
            break;
          }
        }
      }
    }
    if (pass == 1 && !restamp) {
      converted = 1;
      lib->buildlfarr();
    }
  }

  if (!stopped && !restamp && version <= 4) {
    if (makecodeclasses()) {
      int32_t n = 0;
      fmtty type = 0;
      std::vector<int32_t> menus;
      while (dir.nextid(n, type))
        if (type == kFmtMenu) menus.push_back(n);
      for (int32_t menu : menus) {
        workinc(1, 1, 0);
        timedesc(0, 20, 0);
        if (const short err = makecodeclass(lib, menu)) {
          converterror(fmtref{lib, menu}, err);
          if (err == kErrConvertSave) {
            stopped = true;
            break;
          }
        }
      }
    }
    int32_t n = 0;
    fmtty type = 0;
    std::vector<int32_t> all;
    while (!stopped && dir.nextid(n, type))
      if (n != tqappfileStd::kHeaderClass) all.push_back(n);
    for (int32_t cls : all) {
      if (stopped) break;
      workinc(1, 1, 0);
      timedesc(0, 20, 0);
      if (waiting.count(cls) != 0) continue;
      str255 name;
      dir.getname(cls, name);
      doworkmess(kTextPass2Progress, name, worktext);
      if (lib->loadclass(cls) != 0) continue;
      instfmt view(lib, cls);
      // A menu's submenus follow the split of their code classes first.
      bool changed = makecodeclasses() && view.gettype() == kFmtMenu && convertmenucascades(lib, cls);
      changed = convertmethods_pass2(view, makecodeclasses()) || changed;
      if (changed && lib->save(cls, nullptr) != 0) {
        converterror(fmtref{lib, cls}, kErrConvertSave);
        stopped = true;
      }
      dropfrommemory(lib, cls);
    }
  }

  if (!stopped) {
    // System tables of older versions that nothing reads any more.
    for (int32_t t = kTextOldTables; t <= kTextOldTablesLast; ++t) {
      const std::string name = convtext::text(t);
      if (name.empty()) break;
      int32_t cls = 0;
      fmtty type = 0;
      if (dir.find(str255(name.c_str(), kCsetNative), cls, type, 1, 1) && type == kFmtSystemTable) dir.deleet(cls);
    }
    for (short u = 1; u <= 8; ++u) lib->setuinfo(u, 0);
  }
  workclose();
  return !stopped;
}
