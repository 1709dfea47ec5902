// The data head item of a file class: its bound data file and slot, their
// rebinding, and the class's data mode.

#include "library/tqifiledatahead.h"

#include <string>
#include <vector>

#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqidataslot.h"
#include "engine/notation/valpass.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "library/tqiappfmt.h"

namespace {

constexpr short kAttDataMode = 580;
constexpr short kAttDataFile = 585;
constexpr short kAttSlot = 586;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kCanDo = 11;
constexpr short kItemrefSubtype = 9;
// Data modes 0 and 1 can always be set; a higher one (the modes that
// share records) not on the task's main file.
constexpr int32_t kLastPlainMode = 1;

// The vector is static because the constructor hands a pointer to its storage on to the base
// class. It is filled on the first call, and growing it later could move the storage and leave
// those pointers dangling.
short* headtable() {
  static std::vector<short> t = attnums::classtable({580, 585, 586});
  return t.data();
}

// Operations 4 to 6 ask about the field type of an attribute, not its value; value1 answers them
// through finfotofval.
bool isinfo(short b) { return b >= 4 && b <= 6; }

// A location of the library alone.
locptype libloc(tqappfile* lib) {
  locptype at;
  at.setfref(lib, 0);
  return at;
}

// An empty answer stands for a channel with no usable name. datafile() relies on this to tell a
// bound file that can be used from one that can't.
std::string openname(tqchan* chan) {
  std::string name;
  return dfName(chan, name) ? name : std::string();
}

}  // namespace

// The name stays empty when the library is closed, which slotnumber() takes as having no slot to
// look for.
void tqiFiledatahead::classname(strxxx& name) const {
  name.clear();
  tqappfile* lib = library();
  if (lib == nullptr) return;
  // The data manager's name of the declared class, else the library's.
  fldfnxn ref;
  ref.set(libloc(lib), mFileno, 0);
  // A successful lookup that yields an empty name still falls through to the class directory.
  if (dmcGetfilename(ref, name) && !name.empty()) return;
  fmtref cls{lib, mFileno};
  lib->setfromfn(mFileno, cls);
  if (tqappfileStd* store = tqappfileStd::openstore(lib)) classdir(store).getname(cls.cls, name);
}

tqiFiledatahead::tqiFiledatahead(tqappfile* lib, int32_t fileno, tqitemref* parent, short anum, int32_t* ident)
    : tqitemref(kFiledataheadItem, parent, anum, headtable(), ident), mLib(lib), mFileno(fileno) {}

tqiFiledatahead* tqiFiledatahead::make(const locptype& loc, tqappfile* lib, int32_t fileno, tqitemref* parent,
                                       short anum) {
  // Without a parent, the item hangs under a new item of the file class, and the anum passed in is
  // replaced by kAttFileData. With a parent, both are used as given.
  if (parent == nullptr) {
    fmtref cls{lib, fileno};
    if (tqappfile::isvalid(lib)) lib->setfromfn(fileno, cls);
    parent = tqiAppfmt::make(loc, cls, kFmtFile, nullptr, 0);
    anum = kAttFileData;
  }
  return new tqiFiledatahead(lib, fileno, parent, anum, nullptr);
}

tqiFiledatahead* tqiFiledatahead::itemof(tqitemref* item) {
  // The order matters: kind() is called only once liveident has confirmed that the item is live.
  if (item == nullptr || liveident(item) == 0 || item->kind() != kFiledataheadItem) return nullptr;
  return dynamic_cast<tqiFiledatahead*>(item);
}

tqappfile* tqiFiledatahead::library() const { return tqappfile::isvalid(mLib) ? mLib : nullptr; }

tqchan* tqiFiledatahead::datafile() const {
  tqappfile* lib = library();
  if (lib == nullptr) return nullptr;
  tqchan* chan = nullptr;
  uchar fixed = 0;
  dmcGetfilechan(libloc(lib), mFileno, chan, fixed);
  // A class with no bound file, or one whose file has no name, falls back to the thread's current
  // data file. That file must pass the same name test, so a non-null result has a name.
  if (chan == nullptr || openname(chan).empty()) chan = threadGMvars::current().curdata;
  return chan != nullptr && !openname(chan).empty() ? chan : nullptr;
}

int32_t tqiFiledatahead::slotnumber() const {
  tqchan* chan = datafile();
  if (chan == nullptr || chan->dbase() == nullptr) return 0;
  str255 name;
  classname(name);
  if (name.empty()) return 0;
  ttrans own;
  // The thread's current transaction is used when there is one; otherwise a local one serves,
  // declared at this level so that it lasts through findslot.
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
  int32_t slot = 0;
  // 0 means no slot was found, and value1 turns it into a null item.
  return chan->dbase()->findslot(tr, name, slot) ? slot : 0;
}

tqitemref* tqiFiledatahead::dup1(int32_t* ident) const {
  // The copy has no parent but keeps the anum and flags.
  auto* copy = new tqiFiledatahead(mLib, mFileno, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiFiledatahead::isequal(const locptype&, tqitemref* other) {
  tqiFiledatahead* head = itemof(other);
  // The stored pointers are compared, not library(), so two items of the same closed library
  // remain equal. Parent and anum play no part.
  return head != nullptr && head->mLib == mLib && head->mFileno == mFileno;
}

bool tqiFiledatahead::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  // Only an item with no anum writes itself as an ident token holding the file number; one reached
  // through an attribute leaves its token to the base class.
  if (anum() != 0) return tqitemref::token1(loc, capacity, buf, len);
  return addtoken(loc, capacity, buf, len, ntyIdent, mFileno, implied(), bynumber());
}

tqitemref* tqiFiledatahead::makeattitem1(const locptype& loc, short anum) {
  if (library() != nullptr) {
    // Unlike the items value1 makes, these get this item as parent and keep the anum.
    if (anum == kAttDataFile) return tqiDatafile::make(loc, datafile(), this, anum);
    if (anum == kAttSlot) return tqiDataslot::make(loc, datafile(), slotnumber(), this, anum);
  }
  return tqitemref::makeattitem1(loc, anum);
}

bool tqiFiledatahead::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqappfile* lib = library();
  // Past this block the library is known to be open, which is why bind and datamode can use mLib
  // without checking it again.
  if (c != 0 || lib == nullptr) {
    if (a == 0 && b == 0 && c == 0) {
      result.setitemref(nullptr, 0);
      return true;
    }
    return tqitemref::value1(a, b, c, vp, result);
  }
  if (a == 0 && isinfo(b)) {
    finfotofval(b, kItemref, kItemrefSubtype, 0, result);
    return true;
  }
  if ((a == attnums::kCfile || a == kAttDataFile || a == kAttSlot) && isinfo(b)) {
    finfotofval(b, kItemref, kItemrefSubtype, 0, result);
    return true;
  }
  if (a == attnums::kCfile || a == kAttDataFile) return bind(b, vp, result);
  if (a == kAttDataMode) return datamode(b, vp, result);
  if (a == kAttIdent && b == kCanDo) {
    result.setlong(1);
    return true;
  }
  // From here on only plain reads remain, so the switch needs no test of b.
  if (b != 0) return tqitemref::value1(a, b, c, vp, result);
  switch (a) {
    case 0: {
      const locptype at = libloc(lib);
      result.setitemref(make(at, lib, mFileno, nullptr, 0), 1);
      return true;
    }
    case kAttName: {
      if (anum() != 0) break;
      str255 name;
      classname(name);
      result.setchar(name, 0);
      return true;
    }
    case kAttIdent:
      result.setlong(mFileno);
      return true;
    case kAttSlot: {
      tqchan* chan = datafile();
      const int32_t slot = slotnumber();
      const locptype none;
      // No data file, or slot 0, gives a null item, yet the attribute still counts as answered.
      result.setitemref(chan != nullptr && slot > 0
                            ? tqiDataslot::make(vp.location ? *vp.location : none, chan, slot, nullptr, 0)
                            : nullptr,
                        1);
      return true;
    }
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiFiledatahead::bind(short b, valpasstype& vp, fldval& result) {
  switch (b) {
    case 0: {
      tqchan* chan = datafile();
      const locptype none;
      result.setitemref(chan ? tqiDatafile::make(vp.location ? *vp.location : none, chan, nullptr, 0) : nullptr, 1);
      return true;
    }
    case kCanAssign:
      result.setlong(1);
      return true;
    case kAssign: {
      fldval holder;
      tqiDatafile* file = nullptr;
      // A missing parameter or a value that isn't a data file item leaves file null, and the base
      // class then handles the assignment.
      if (getparmval(1, vp, holder)) file = tqiDatafile::itemof(holder.getliveitem());
      if (file == nullptr) return tqitemref::value1(kAttDataFile, b, 0, vp, result);
      // A data file that is open and not the bound one becomes it; any
      // data file item is taken.
      tqchan* chan = file->channel();
      const locptype at = libloc(mLib);
      tqchan* bound = nullptr;
      uchar fixed = 0;
      // The binding is read directly, not through datafile(), whose fallback could return the
      // current file. Comparing with that would skip binding a class to the file that happens to
      // be current. The fixed flag read here is passed back unchanged when rebinding.
      dmcGetfilechan(at, mFileno, bound, fixed);
      if (chan != nullptr && chan != bound) dmcSetfilechan(at, mFileno, chan, fixed);
      // The answer is 1 even when nothing was rebound, as when the file was already bound or has
      // no channel.
      result.setlong(1);
      return true;
    }
    default:
      return tqitemref::value1(kAttDataFile, b, 0, vp, result);
  }
}

bool tqiFiledatahead::datamode(short b, valpasstype& vp, fldval& result) {
  tqcSstack* stack = threadGMvars::current().stack;
  switch (b) {
    case 0: {
      dmdtype mode = 0;
      mLib->getdmd(stack, mFileno, mode);
      result.setconstant(kConstDataModeFirst, kConstDataModeLast, mode);
      return true;
    }
    case kCanAssign:
      result.setlong(1);
      return true;
    case kAssign: {
      fldval p;
      getparmval(1, vp, p);
      uchar ok = 0;
      // The range check decides through ok, so a value outside the data mode constants answers 0
      // and leaves the mode alone.
      const int32_t mode = p.getlong(kConstDataModeFirst, kConstDataModeLast, &ok);
      if (!ok) {
        result.setlong(0);
        return true;
      }
      if (mode > kLastPlainMode) {
        // The main file of the task keeps a mode that reads its records
        // alone.
        const fldfnxn& main = threadGMvars::current().mainfile;
        // A main file number of 0 means there is none to protect. For example, mode 2 on the main
        // file answers 0, while mode 1 never reaches this test.
        if (main.fn != 0 && fldfnxn::fnequal(main.loc, main.fn, libloc(mLib), mFileno)) {
          result.setlong(0);
          return true;
        }
      }
      // setdmd reports success as 0, which becomes 1 for the caller.
      result.setlong(mLib->setdmd(stack, mFileno, mode) == 0 ? 1 : 0);
      return true;
    }
    default:
      return tqitemref::value1(kAttDataMode, b, 0, vp, result);
  }
}
