// The library's answers to the data manager's hooks: file classes as class
// records of a library kept in a file (definition, file mode, names), the
// variable groups stored in classes and methods, the class types that
// notation asks about and the classes its class items name, and the
// current objects of the running methods.
// Installed when the program is loaded.

#include <memory>

#include "core/data/rdeftype.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "data/vartables.h"
#include "engine/edwc.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/notation/tqiappfile.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/dformtab.h"
#include "library/filefmt.h"
#include "library/fmtref.h"
#include "library/instlib.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtmember.h"
#include "library/tqiappinst.h"

namespace {

// Notation's current-object names, by attribute number.
constexpr short kCobjEventRecipient = 62;
constexpr short kCobjMessageRecipient = 84;
constexpr short kCobjCurrentField = 86;
constexpr short kCobjMethodField = 89;

// The class a file number names: class fileno of the library (file classes
// are numbered by their file numbers; 120 names the location's class).
int32_t classof(int32_t fileno, int32_t cls) { return fileno == kDmrClassRow ? cls : fileno; }

locptype classloc(tqappfile* lib, int32_t cls) {
  locptype loc;
  loc.setfref(lib, cls);
  return loc;
}

// The field whose method runs: that of the first method from the current
// command outwards that has its parameters, when it runs in an instance
// for a field of it (the instance's item for that field, made anew); none
// when that method is no field's.
tqitemref* methodfield(tqcSstack* stack, const locptype& loc, uchar& owned) {
  for (tqcmd* c = stack->top(); c; c = c->next) {
    if (c->kind != kCmdSeqn) continue;
    auto* run = static_cast<tqcSeqn*>(c);
    if (run->assigningparms) continue;
    appinst* const inst = run->getinst();
    if (run->fldno <= 0 || inst == nullptr) return nullptr;
    tqitemref* const named = edwcsvc().instnotation(inst, run->fldno, loc);
    owned = named != nullptr ? 1 : 0;
    return named;
  }
  return nullptr;
}

class libraryhooks : public dmrservice, public dmrruntimeservice {
 public:
  rdeftype* getfileclass(tqappfile* lib, int32_t fileno, int32_t cls) override {
    if (!tqappfileStd::openstore(lib)) return nullptr;
    short err = 0;
    filefmt fmt(fmtref{lib, classof(fileno, cls)}, &err);
    return err ? nullptr : fmt.getrdef(1);
  }

  bool putfileclass(tqappfile* lib, int32_t fileno, int32_t cls, rdeftype* def) override {
    if (!tqappfileStd::openstore(lib) || !def) return false;
    const int32_t number = classof(fileno, cls);
    {
      short err = 0;
      filefmt fmt(fmtref{lib, number}, &err);
      if (err) return false;
      fmt.setrdef(def, 0);
    }
    // The rows of the file take the new definition.
    vtFfmtchanged(fileno == kDmrClassRow ? classloc(lib, number) : classloc(lib, 0), fileno);
    return true;
  }

  bool getfilemode(tqappfile* lib, int32_t fileno, dmdtype& mode) override {
    mode = kDmdMemory;
    if (!tqappfileStd::openstore(lib) || !(fileno >= 1 && fileno <= tqappfileStd::kClassFile)) return false;
    short err = 0;
    filefmt fmt(fmtref{lib, fileno}, &err);
    if (err) return false;
    fmt.getfilemode(mode);
    return true;
  }

  bool findfilename(tqappfile* lib, const strxxx& name, int32_t& fileno) override {
    fileno = 0;
    tqappfileStd* store = tqappfileStd::openstore(lib);
    if (!store || name.empty()) return false;
    int32_t number = 0;
    fmtty type = 0;
    // The class directory compares file class names by the library's case
    // rule (its case-sensitive file names option).
    if (!classdir(store).find(name, number, type, 1, 0) || type != kFmtFile) return false;
    classdir(store).getfn(number, fileno);
    return fileno != 0;
  }

  bool getfilename(tqappfile* lib, int32_t fileno, strxxx& name) override {
    name.clear();
    tqappfileStd* store = tqappfileStd::openstore(lib);
    if (!store || fileno < 1) return false;
    fmtty type = 0;
    classdir(store).getty(fileno, type);
    if (type != kFmtFile) return false;
    classdir(store).getname(fileno, name);
    return !name.empty();
  }

  // The shell's list of icon libraries holds the icon data files' proxies.
  bool isiconappfile(tqappfile* lib) override { return gIsIconApp(lib); }

  short dformcount(const tqappfile* lib) override { return static_cast<short>(::dformcount(lib)); }
  bool getdform(tqappfile* lib, short n, strxxx& out, uchar decode) override {
    if (n < 1 || n > ::dformcount(lib)) return false;
    str255 format;
    // Reached from any method stack's thread: the table is read, never
    // written back.
    getdformval(lib, n, format, decode != 0, false);
    out.assign(format);
    return !format.empty();
  }

  rdeftype* getclassrecordsdef(tqappfile* lib) override {
    if (!tqappfileStd::openstore(lib)) return nullptr;
    rdeftype* def = nullptr;
    return tqappfileStd::getappffmt(def, 1) ? def : nullptr;
  }

  short getclasstype(const classref& ref) override {
    const fmtref cls{ref.app, ref.cls};
    if (tqappfileStd* store = tqappfileStd::openstore(cls.app)) {
      fmtty type = 0;
      classdir(store).getty(cls.cls, type);
      return type;
    }
    return tqappfile::isvalid(cls.app) ? instfmt(cls).gettype() : 0;
  }

  bool putvargroup(const locptype& loc, int32_t fileno, short method, short line, rdeftype* def) override {
    if (!def || !tqappfile::isvalid(loc.app) || issentinellib(loc.app)) return false;
    fmtref cls{loc.app, loc.cls > locptype::kClassBase ? loc.cls - locptype::kClassBase : 0};
    if (fileno == kDmrTaskVars) loc.gettvarsfref(cls);
    if (cls.cls <= 0) return false;
    instfmt view(cls);
    if (!view.hasclass()) return false;
    if (fileno == kDmrLocalVars) {
      // A stored method's locals: read, changed and written back; the
      // client keeps no rows of a method that is not running.
      if (method < 0 || line < 0 || line > kMaxMethodNumber) return false;
      if (line >= view.getscnt(method)) return false;
      view.setsqnum(method, line);
      seqnrec rec;
      view.getseqnrec(rec, 1);
      if (rec.locvarput(loc, def, 0, 1) > 1) return false;
      return view.setseqnrec(rec, 1) == 0;
    }
    if (view.setvardef(fileno, def) != 0) return false;
    vtFfmtchanged(loc, fileno);
    return true;
  }

  bool getitemclass(tqitemref* item, classref& cls) override {
    tqiAppfmt* c = tqiAppfmt::classof(item);
    cls = c ? classref(c->fref()) : classref{};
    return c != nullptr;
  }

  tqitemref* makeappinst(superinst* level, short attnum) override { return tqiAppinst::make(level, nullptr, attnum); }

  tqitemref* makecustomatt(tqitemref* parent, const uchar* name, int32_t len) override {
    return tqiCustomatt::make(kCsetNative, name, len, parent, 0);
  }

  tqappfile* findlibrary(const strxxx& name) override { return ::findlibrary(name); }

  tqitemref* makedatafileitem(tqchan* chan) override { return tqiDatafile::make(locptype{}, chan, nullptr, 0); }

  tqitemref* makemethoditem(const locptype& loc, const classref& ref, short g, short n, short attnum) override {
    const fmtref cls{ref.app, ref.cls};
    tqitemref* made = tqiAppfmtproc::make(loc, cls, g, n, nullptr, loc.getsuperinst(), 0);
    if (made != nullptr) made->setanum(attnum);
    return made;
  }

  tqitemref* getcobj(tqcSstack* stack, short code, const locptype& loc, uchar& owned) override {
    owned = 0;
    if (!stack) stack = loc.getStack();
    if (!stack) return nullptr;
    switch (code) {
      case kCobjEventRecipient:
      case kCobjMessageRecipient:
        // From the current command outwards: an enter-data wait gives its
        // event's recipient; for the message recipient, so does a method
        // called with a message once it has its parameters.
        for (tqcmd* c = stack->top(); c; c = c->next) {
          if (c->kind == kCmdEdwc) return static_cast<tqcEdwc*>(c)->getRecipient(loc, owned);
          if (code != kCobjMessageRecipient || c->kind != kCmdSeqn) continue;
          auto* run = static_cast<tqcSeqn*>(c);
          if (run->hasmessage && !run->assigningparms) return run->getRecipient(owned);
        }
        return nullptr;
      case kCobjMethodField:
        return methodfield(stack, loc, owned);
      case kCobjCurrentField: {
        // The field layer names its current field.
        tqitemref* const named = edwcsvc().currentfieldnotation(loc);
        owned = named != nullptr ? 1 : 0;
        return named;
      }
      default:
        return nullptr;
    }
  }
};

libraryhooks* hooks() {
  static libraryhooks* h = new libraryhooks;
  return h;
}

// Filled when the program is loaded, before anything asks.
const bool gInstalled = (setdmrservice(hooks()), setdmrruntimeservice(hooks()), true);

}  // namespace
