// The class directory of a library: finding and listing classes through the
// class slot's name index, creating, deleting, renaming and describing
// them, their checked flags, and their superclass and design task.

#include "library/classdir.h"
#include "library/instlib.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/data/cdeftype.h"
#include "core/data/crbitem.h"
#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/text/dates.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/interror.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/tstack.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/fmtref.h"
#include "library/iconsvc.h"

namespace {

constexpr int16_t kFound = 21;
constexpr int16_t kNotFound = 22;
constexpr int16_t kErrNoClass = 1;      // a change asked of a class that does not exist
constexpr short kColNumber = 1;
constexpr short kColName = 2;
constexpr short kColDesc = 3;
constexpr short kColType = 4;
constexpr short kColFlags = 5;
constexpr short kColCreated = 6;
constexpr short kColChanged = 7;
constexpr short kColSuper = 9;
constexpr short kColCheck = 10;
constexpr short kColRow = 11;
constexpr short kColRowLength = 12;
constexpr short kColTask = 13;
constexpr short kColLast = 15;
constexpr int32_t kFlagInternal = 1;
constexpr int32_t kFlagVisible = 2;
constexpr short kNameKey = 12;          // characters of a name in the index key
constexpr int32_t kLastFileClass = 99;
constexpr short kDateSubtype = 7;

serviceslot<classbrowserservice>& browserslot() {
  static serviceslot<classbrowserservice> slot;
  return slot;
}

std::atomic<uchar> gInsensitiveFinds{0};

// What a listing step accepts, for the index key test (a plain function
// the index calls with each key it passes). Set just before each step by
// the thread that steps.
struct keyfilter {
  bool typed = false;
  fmtty type = 0;
  uchar internalok = 0;
  uchar internalprotok = 0;
};
thread_local keyfilter tFilter;

bool flagsvisible(int32_t flags, uchar internalok, uchar internalprotok) {
  return internalprotok || (flags & kFlagVisible) || (internalok && !(flags & kFlagInternal));
}

// The index key test of a listing step: the class type (HA4) and the flags
// (HA5) read from the key.
uchar cback(cdeftype& key, uchar* entry) {
  fldval v;
  if (tFilter.typed) {
    if (!key.getfastfval(entry, kColType, v) || v.getlong() != tFilter.type) return 0;
  }
  if (tFilter.internalprotok) return 1;
  if (!key.getfastfval(entry, kColFlags, v)) return 1;  // judged from the record
  return flagsvisible(v.getlong(), tFilter.internalok, 0) ? 1 : 0;
}

str255 textof(fldval& v) { return classdir::nametext(v); }

str255 nameofrow(crbtype* row) {
  fldval g;
  row->getfval(kColName, kAsStoredType, kAsStoredSubtype, g);
  str255 s;
  g.getchar(s, 0);
  return s;
}

// Reads every column of the record the buffer holds while the transaction
// still holds it (as the store's own finds do).
void loadrow(crbtype* row) {
  for (short c = 1; c <= kColLast; ++c) {
    fldval* p = nullptr;
    row->getfvalp(c, p, 0);
  }
}

// Reads every column but the class row, which lies apart from the record
// and is most of the class's bytes: what a listing or the thorough check
// of the directory reads of each class. A buffer left so is not the current class
// record (the store takes a current record as it is): the caller empties
// it before the step ends.
void loadkeys(crbtype* row) {
  for (short c = 1; c <= kColLast; ++c) {
    if (c == kColRow) continue;
    fldval* p = nullptr;
    row->getfvalp(c, p, 0);
  }
}

// Finds the record of class number by the record sequence, reading its
// columns but the class row (loadkeys); false when there is none.
bool findkeys(tqslot* slot, tqtrans* tr, crbtype* row, int32_t number) {
  row->recset(0);
  row->putsfval(-1, number);
  // Index 1 is the record sequence (class numbers).
  const int16_t r = slot->find(4, tr, row, 1, 1, nullptr, 0);
  if (r != kFound || row->seqno() != number) return false;
  loadkeys(row);
  return true;
}

// The length of the binary value a column holds in the buffer (0: none).
int32_t binarylength(crbtype* row, short column) {
  fldval* v = nullptr;
  row->getfvalp(column, v, 0);
  if (v == nullptr || v->isnull()) return 0;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v->getbinary(p, n, lock);
  return p ? n : 0;
}

// The key buffer of the name index (the index whose first field is HA2).
crbind* nameindex(crbtype* row) {
  for (crbind* ib = row ? row->indexes() : nullptr; ib; ib = ib->next)
    if (ib->index && ib->index->firstfield() == kColName) return ib;
  return nullptr;
}

// The loaded row of a class (null: not loaded, or loaded without a row).
std::shared_ptr<crbtype> loadedrow(tqappfile* lib, int32_t number) {
  std::shared_ptr<crbtype> row;
  aparr().findfmthan(lib, number, &row);
  return row;
}

bool isloaded(tqappfile* lib, int32_t number) { return aparr().findfmthan(lib, number) != nullptr; }

// The name the class array holds for a loaded class; false when the class
// is not loaded or its entry has no name.
bool loadedname(tqappfile* lib, int32_t number, strxxx& name) {
  return aparr().getfmtname(lib, number, name) && name.len() > 0;
}

void putnow(fldval& v) {
  datestamptype d;
  todate(d);
  v.setdate(d, kDateSubtype);
}

// The bracket of one directory step: one transaction of the library (the
// outermost of the store's brackets), given back on every way out.
class step {
 public:
  explicit step(tqappfileStd* lib) : mLib(lib), mErr(lib->begin()) {}
  ~step() {
    if (!mErr && !mEnded) mLib->end(0, 0);
  }
  step(const step&) = delete;
  step& operator=(const step&) = delete;
  short error() const { return mErr; }
  // Ends the bracket, writing when asked; the result of the step.
  short end(uchar write, short result) {
    mEnded = true;
    return mLib->end(write, result);
  }

 private:
  tqappfileStd* mLib;
  short mErr;
  bool mEnded = false;
};

// A step that changes the directory: the library's directory lock is taken
// before it and given back when it goes, after what the caller does with
// the class array once the step has ended.
class lockedstep {
 public:
  explicit lockedstep(tqappfileStd* lib) : mLib(lib), mLocked(lib->setsem(1)) {
    if (mLocked) mStep.emplace(lib);
  }
  ~lockedstep() {
    mStep.reset();
    if (mLocked) mLib->clrsem();
  }
  lockedstep(const lockedstep&) = delete;
  lockedstep& operator=(const lockedstep&) = delete;
  short error() const { return mLocked ? mStep->error() : kErrLibLocked; }
  short end(uchar write, short result) { return mStep->end(write, result); }

 private:
  tqappfileStd* mLib;
  bool mLocked;
  std::optional<step> mStep;
};

// Sets the directory row up as the key of a search for the empty name,
// which finds the first class in name order.
void searchfromfirst(crbtype* row) {
  row->recset(0);
  fldval v;
  v.setchar(str255(), 0);
  row->putfval(kColName, v);
  row->setlong(kColType, INT32_MIN);
  row->setlong(kColFlags, INT32_MIN);
}

}  // namespace

str255 classdir::nametext(fldval& v) {
  str255 s;
  if (v.isnull()) return s;
  if (v.gettype() == kCharacter) {
    v.getchar(s, 0);
    return s;
  }
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  if (p && n > 0) s.set(p, static_cast<short>(std::min<int32_t>(n, 255)), kCsetNative);
  return s;
}

// ---------------------------------------------------------------------------
// The class browser's answers, and the process-wide settings

bool classbrowserservice::inbrowsertask() { return false; }
void classbrowserservice::informchanged(const fmtref&, short) {}

classbrowserservice* setclassbrowserservice(classbrowserservice* service) { return browserslot().set(service); }
classbrowserservice& classbrowser() { return browserslot().get(); }

uchar classdir::setinsensitivefinds(uchar on) { return gInsensitiveFinds.exchange(on ? 1 : 0); }

int32_t classdir::checkvalue(int32_t seed, int32_t number, int32_t flags) {
  // A fixed mix of the three values (the stored check values rely on it
  // never changing). It tells flags this store wrote from flags written
  // otherwise; anyone who reads the seed can compute it.
  auto mix = [](uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
  };
  uint32_t h = mix(static_cast<uint32_t>(seed) ^ 0x9e3779b9U);
  h = mix(h ^ static_cast<uint32_t>(number));
  h = mix(h ^ static_cast<uint32_t>(flags));
  return static_cast<int32_t>(h);
}

// ---------------------------------------------------------------------------
// What the directory keeps

void slotstamp::readfrom(const tqslot* slot, const tqdbase* db) {
  mSlot = slot;
  mEdits = slot ? slot->edits() : 0;
  mRecords = slot ? slot->records() : 0;
  mGeneration = db ? db->generation() : 0;
  mForgets = gman ? gman->forgets() : 0;
}

bool slotstamp::stands(const tqslot* slot, const tqdbase* db) const {
  return slot && db && gman && slot == mSlot && slot->edits() == mEdits && slot->records() == mRecords &&
         db->generation() == mGeneration && gman->forgets() == mForgets;
}

// ---------------------------------------------------------------------------
// Flags and visibility of the current record

int32_t classdir::crbGetflag(uchar useloaded, int32_t number) {
  const int32_t id = number ? number : mLib->crbGetid();
  if (id == 0) return kFlagInternal;
  if (useloaded) {
    if (std::shared_ptr<crbtype> row = loadedrow(mLib, id)) return row->getlong(kClassRowFlags);
  }
  if (mLib->crbGetid() != id && mLib->crbFindid(id) != kFound) return kFlagInternal;
  fldval v;
  mLib->crbGetfval(kColFlags, v, 0);
  const int32_t flags = v.getlong();
  mLib->crbGetfval(kColCheck, v, 0);
  return v.getlong() == checkvalue(mLib->checkseed(), id, flags) ? flags : kFlagInternal;
}

short classdir::crbSetflag(int32_t flags, uchar update, int32_t number) {
  const int32_t id = number ? number : mLib->crbGetid();
  if (id == 0) return kErrNoClass;
  const int32_t now = crbGetflag(0, id);
  if (flags == now) return 0;
  // An internal class, or flags whose check value does not match (read as
  // internal), keep their flags.
  if (now & kFlagInternal) return kErrClassInternal;
  fldval v;
  v.setlong(flags);
  mLib->crbPutfval(kColFlags, v);
  v.setlong(checkvalue(mLib->checkseed(), id, flags));
  mLib->crbPutfval(kColCheck, v);
  return update ? mLib->crbUpdate() : 0;
}

bool classdir::testinternal(uchar internalok, uchar internalprotok) {
  if (internalprotok) return true;
  const int32_t id = mLib->crbGetid();
  if (id == 0) return false;
  return visible(id, crbGetflag(1, id), internalok);
}

bool classdir::visible(int32_t id, int32_t flags, uchar internalok) {
  if (flags & kFlagVisible) return true;
  if (!internalok) return false;
  if (!(flags & kFlagInternal)) return true;
  // An internal class: only the development environment's class browser
  // sees it (a class read from the file only outside runtime mode).
  classbrowserservice& browser = browserslot().get();
  if (isloaded(mLib, id)) return browser.inbrowsertask();
  return isdevelopment() && browser.inbrowsertask();
}

// ---------------------------------------------------------------------------
// Finding

bool classdir::find(const strxxx& name, int32_t& number, fmtty& type, uchar internalok, uchar internalprotok) {
  if (!mLib || !mLib->isopen()) return false;
  str255 want;
  want.assign(name);
  {
    int32_t n = 0;
    short t = 0;
    if (aparr().findname(mLib, want, n, t, internalok, internalprotok)) {
      number = n;
      type = t;
      return true;
    }
  }
  mFindError = 0;
  step s(mLib);
  if ((mFindError = s.error())) return false;
  crbtype* row = mLib->row();
  crbind* ib = nameindex(row);
  if (!ib) return false;
  tqtrans* tr = mLib->trans();
  const bool anycase = gInsensitiveFinds.load() != 0;
  // A file class is found in other case unless the library's case-sensitive
  // file names preference is on.
  const bool filecase = gCaseSensitiveFileNames(mLib);
  // The walk of the name index from the name's key. With what the
  // directory keeps, only the index is read and each class's name and type
  // come from the keep; else only the name and type of the classes passed
  // are read, and the whole record only of the class that decides. lost:
  // the index led to a class the keep does not hold.
  const auto walk = [&](const classkeep* keep, int16_t& r, bool& lost) {
    const uchar indexonly = keep ? 1 : 0;
    row->recset(0);
    fldval v;
    v.setchar(want, 0);
    row->putfval(kColName, v);
    row->setlong(kColType, INT32_MIN);
    row->setlong(kColFlags, INT32_MIN);
    r = ib->index->findrec(4, tr, row, ib, 1, nullptr, 0, indexonly);
    while (r == 0 || r == kFound) {
      const classkeep::entry* e = nullptr;
      str255 got;
      if (keep) {
        const auto at = keep->where.find(row->seqno());
        if (at == keep->where.end()) {
          lost = true;
          return false;
        }
        e = &keep->entries[at->second];
        got.set(reinterpret_cast<const uchar*>(e->name.data()), static_cast<short>(e->name.size()), e->cset);
        number = e->number;
        type = e->type;
      } else {
        got = nameofrow(row);
        number = row->seqno();
        type = static_cast<fmtty>(row->getlong(kColType));
      }
      if (got.len() == want.len()) {
        bool match = got.compare(want) == 0;
        if (!match && got.compare(want, 1) == 0) {
          if (anycase) {
            match = true;
          } else if (type == kFmtFile) {
            match = !filecase;
          }
        }
        // The first class of the name decides, visible or not.
        if (match && e) return internalprotok || visible(e->number, flagsnow(*e), internalok);
        if (match) {
          loadkeys(row);
          return testinternal(internalok, internalprotok);
        }
      }
      const short n = static_cast<short>(std::min<int>({kNameKey, want.len(), got.len()}));
      if (got.ncompare(want, n, 1) != 0) break;
      if (e) {
        // The values of the class passed, as a read of its record leaves
        // them: the next entry is the one after its key.
        fldval at;
        at.setchar(got, 0);
        row->putfval(kColName, at);
        row->setlong(kColType, e->type);
        row->setlong(kColFlags, e->keyflags);
      }
      r = ib->index->findrec(2, tr, row, ib, 1, nullptr, 0, indexonly);
    }
    return false;
  };
  int16_t r = 0;
  bool lost = false;
  const classkeep* keep = kept(false);
  bool result = walk(keep, r, lost);
  if (lost) {
    mLib->keepclasses(nullptr);
    result = walk(nullptr, r, lost);
  }
  // A neighbour left with only its index columns read, or the class read
  // without its class row, must not pass for the current record (crbFindid
  // takes a current record as it is).
  row->recset(0);
  const short err = s.end(0, r >= 100 ? r : 0);
  if (!result) mFindError = err;
  return result;
}

bool classdir::nametaken(const strxxx& name, int32_t number) {
  str255 want;
  want.assign(name);
  crbtype* row = mLib->row();
  crbind* ib = nameindex(row);
  if (!ib) return false;
  row->recset(0);
  fldval v;
  v.setchar(want, 0);
  row->putfval(kColName, v);
  row->setlong(kColType, INT32_MIN);
  row->setlong(kColFlags, INT32_MIN);
  int16_t r = mLib->slot()->find(4, mLib->trans(), row, ib, 1, nullptr, 0);
  while (r == 0 || r == kFound) {
    const str255 got = nameofrow(row);
    if (got.len() == want.len() && got.compare(want, 1) == 0 && row->seqno() != number) return true;
    const short n = static_cast<short>(std::min<int>({kNameKey, want.len(), got.len()}));
    if (got.ncompare(want, n, 1) != 0) break;
    r = mLib->slot()->find(2, mLib->trans(), row, ib, 1, nullptr, 0);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Listing

bool classdir::next(int32_t& number, strxxx* name, fmtty& type, uchar internalok, uchar internalprotok) {
  return list(number, false, 0, name, &type, internalok, internalprotok);
}

bool classdir::next(int32_t& number, fmtty type, strxxx* name, uchar internalok, uchar internalprotok) {
  return list(number, true, type, name, nullptr, internalok, internalprotok);
}

bool classdir::list(int32_t& number, bool typed, fmtty want, strxxx* name, fmtty* type, uchar internalok,
                    uchar internalprotok) {
  if (!mLib || !mLib->isopen()) {
    number = 0;
    return false;
  }
  mListError = 0;
  step s(mLib);
  // A listing that goes on reads the classes once for all its steps; a
  // first step alone reads no more than its own.
  if (classkeep* keep = s.error() ? nullptr : kept(number != 0)) {
    const bool found = listkept(*keep, number, typed, want, name, type, internalok, internalprotok);
    // A step leaves no current record, as one that reads them does.
    if (mLib->row()->hasrecord()) mLib->row()->recset(0);
    s.end(0, 0);
    return found;
  }
  crbtype* row = mLib->row();
  crbind* ib = s.error() ? nullptr : nameindex(row);
  if (!ib) {
    number = 0;
    mListError = s.error();
    return false;
  }
  tqslot* slot = mLib->slot();
  tqtrans* tr = mLib->trans();
  int16_t r = kNotFound;
  bool fromclass = false;
  if (number != 0 && findkeys(slot, tr, row, number)) {
    // The position in the name index is the class itself (among classes
    // with equal keys, its own entry).
    const str255 at = nameofrow(row);
    const int32_t ty = row->getlong(kColType);
    const int32_t fl = row->getlong(kColFlags);
    row->recset(0);
    fldval v;
    v.setchar(at, 0);
    row->putfval(kColName, v);
    row->setlong(kColType, ty);
    row->setlong(kColFlags, fl);
    r = slot->find(4, tr, row, ib, 1, nullptr, 0);
    while ((r == 0 || r == kFound) && row->seqno() != number) {
      if (row->getlong(kColType) != ty || row->getlong(kColFlags) != fl ||
          nameofrow(row).ncompare(at, kNameKey, 1) != 0) {
        r = kNotFound;
        break;
      }
      r = slot->find(2, tr, row, ib, 1, nullptr, 0);
    }
    fromclass = r == 0 || r == kFound;
    if (!fromclass) {
      // A class the name index does not lead to (a damaged index): the end,
      // never the first class again, which could list forever.
      number = 0;
      row->recset(0);
      mListError = s.end(0, r >= 100 ? r : 0);
      return false;
    }
  }
  if (!fromclass) {
    searchfromfirst(row);
    r = slot->find(4, tr, row, ib, 1, nullptr, 0);
  }
  bool found = false;
  if (!fromclass && (r == 0 || r == kFound)) {
    loadkeys(row);
    found = (!typed || row->getlong(kColType) == want) && testinternal(internalok, internalprotok);
  }
  while (!found && (r == 0 || r == kFound)) {
    tFilter = keyfilter{typed, want, internalok, internalprotok};
    r = ib->index->nextrec(0, tr, row, ib, 1, 0, cback);
    if (r != 0) break;
    loadkeys(row);
    // The key's flags passed; the flags as the class has them (a check
    // value that does not match reads as internal) decide.
    found = flagsvisible(crbGetflag(1, row->seqno()), internalok, internalprotok);
  }
  if (!found) {
    // An entry that could not be read ends the listing too, but says so.
    number = 0;
    row->recset(0);
    mListError = s.end(0, r >= 100 ? r : 0);
    return false;
  }
  number = row->seqno();
  if (type) *type = static_cast<fmtty>(row->getlong(kColType));
  if (name && !loadedname(mLib, number, *name)) name->assign(nameofrow(row));
  row->recset(0);  // read without its class row (loadkeys)
  s.end(0, 0);
  return true;
}

int32_t classdir::flagsnow(const classkeep::entry& e) {
  if (std::shared_ptr<crbtype> row = loadedrow(mLib, e.number)) return row->getlong(kClassRowFlags);
  return e.flags;
}

bool classdir::listkept(const classkeep& keep, int32_t& number, bool typed, fmtty want, strxxx* name, fmtty* type,
                        uchar internalok, uchar internalprotok) {
  const std::vector<classkeep::entry>& all = keep.entries;
  size_t at = 0;
  bool fromclass = false;
  if (number != 0) {
    const auto it = keep.where.find(number);
    fromclass = it != keep.where.end();
    if (fromclass) at = it->second + 1;
  }
  // As the walk of the name index judges them: the class a listing starts
  // from by the whole rule, each one after it by its key's type and flags
  // first, then by the flags the class has.
  bool found = false;
  if (!fromclass && !all.empty()) {
    const classkeep::entry& e = all.front();
    found = (!typed || e.type == want) && (internalprotok || visible(e.number, flagsnow(e), internalok));
    if (!found) at = 1;
  }
  for (; !found && at < all.size(); ++at) {
    const classkeep::entry& e = all[at];
    if (typed && e.type != want) continue;
    if (!internalprotok && !flagsvisible(e.keyflags, internalok, 0)) continue;
    if (flagsvisible(flagsnow(e), internalok, internalprotok)) {
      found = true;
      break;
    }
  }
  if (!found) {
    number = 0;
    return false;
  }
  const classkeep::entry& e = all[at];
  number = e.number;
  if (type) *type = e.type;
  if (name && !loadedname(mLib, number, *name)) {
    str255 kept;
    kept.set(reinterpret_cast<const uchar*>(e.name.data()), static_cast<short>(e.name.size()), e.cset);
    name->assign(kept);
  }
  return true;
}

namespace {

// The type each column of the class slot is defined with, read once for a
// walk that judges many of its records.
struct columntypes {
  ffttype type[kColLast + 1] = {};
  explicit columntypes(crbtype* row) {
    rdeftype* def = row->getrdef();
    for (short c = kColNumber + 1; c <= kColLast; ++c) {
      finfotype info;
      def->getfinfo(c, info);
      type[c] = info.type;
    }
  }
};

// The structure soundrecord judges: one whole stored record, each column
// holding a value of its column's type or none. Each item holds a stored
// type of records, or none; one read back as its column's type, but in the
// binary columns, which keep the bytes of any value (a superclass name is
// kept there as characters). The class row is always written as binary.
// The items are judged from one walk of the record. apart (when given)
// gets a bit (1 << column) for each column whose value does not lie in the
// record's bytes (stored apart, or a list held in memory): only decoding
// such a column reads anything more than the record.
static_assert(kColLast < 32, "a bit of the apart mask for each column");
bool soundcolumns(crbtype* row, const columntypes& types, uint32_t* apart) {
  hptr at;
  int32_t length = 0;
  row->getrec(at, length);
  uchar leads[kColLast] = {};
  if (crbitem::leadbytes(at.address(), length, leads, kColLast) < 0) return false;
  uint32_t away = 0;
  for (short c = kColNumber; c <= kColLast; ++c) {
    const uchar b = leads[c - 1];
    if (crbitem::leadtype(b) == 0) continue;
    const uchar kind = crbitem::leadclass(b);
    if (kind == crbtype::kClassFragment || kind == crbtype::kClassList) away |= 1u << c;
    if (c == kColNumber) continue;
    const dfttype t = crbitem::itemtype(b);
    if (t > dftObjectReference) return false;
    if (c == kColRow ? t != dftBinary : types.type[c] != kBinary && dfttofft(t) != types.type[c]) return false;
  }
  if (apart) *apart = away;
  return true;
}

}  // namespace

bool classdir::soundrecord(crbtype* row, bool withrow) {
  if (!soundcolumns(row, columntypes(row), nullptr)) return false;
  if (!withrow) return true;
  // Every class record holds its class row, and the store writes the
  // row's stored length with it: the two agree.
  fldval* recorded = nullptr;
  row->getfvalp(kColRowLength, recorded, 0);
  const int32_t stated = recorded == nullptr || recorded->isnull() ? 0 : recorded->getlong();
  return stated > 0 && stated == binarylength(row, kColRow);
}

namespace {

// The walks of the directory's check, over the class slot's name index (ib,
// the library's row) and its record sequence (index 1), in one transaction
// of the library that holds a shared file still.
struct indexwalk {
  tqtrans* tr;
  tqslot* slot;
  crbtype* row;
  crbind* ib;
  classkeep* keep;  // filled by the quick walk with what it read of each class (null: nothing kept)
  int32_t seed;     // the library's check seed, for the flags kept

  // Keeps what the walk read of the class the row holds; false when its
  // number was kept already (an index that leads to one class twice).
  bool keepclass() {
    classkeep::entry e;
    e.number = row->seqno();
    e.type = static_cast<fmtty>(row->getlong(kColType));
    e.keyflags = row->getlong(kColFlags);
    e.flags = row->getlong(kColCheck) == classdir::checkvalue(seed, e.number, e.keyflags) ? e.keyflags : kFlagInternal;
    const str255 name = nameofrow(row);
    e.name.assign(name.view());
    e.cset = name.cset();
    if (!keep->where.emplace(e.number, keep->entries.size()).second) return false;
    keep->entries.push_back(std::move(e));
    return true;
  }

  // Of what loadkeys reads, the columns whose values lie apart from the
  // record (apart, as soundcolumns gives it): reading them alone can meet
  // damage in the file. Those the walk keeps are decoded as it reads them,
  // and the rest hold values in the record's bytes, which soundcolumns
  // judged already.
  void readapart(uint32_t apart) {
    for (short c = kColNumber; c <= kColLast; ++c) {
      if (c == kColRow || !(apart & (1u << c))) continue;
      fldval* p = nullptr;
      row->getfvalp(c, p, 0);
    }
  }

  // The walk that reads each class record once: each entry of the name
  // index by its key alone, the record it leads to read (once), and the
  // entry of its number in the record sequence by its key alone. The
  // record must hold the name entry's key and its number and read whole,
  // and the number's entry must lead to it: all that the thorough walks
  // below would find of it. True when every class passes so; false leaves
  // the judgement to them.
  bool quick() {
    crbind* numbers = tqslot::keybuffer(row, 1);
    if (!numbers || !numbers->index) return false;
    const columntypes types(row);
    uchar key[tqindex::kMaxKey];
    searchfromfirst(row);
    int32_t listed = 0;
    int16_t r = slot->find(4, tr, row, ib, 1, nullptr, 0);
    // The name key that reading each record made serves its check and the
    // step to the next entry: it is not made again.
    for (; r == 0 || r == kFound; r = ib->index->nextrec(0, tr, row, ib, 1, 1, nullptr, ib->index->readkey(row, ib))) {
      if (++listed > slot->records()) return false;
      const int32_t number = row->seqno();
      slot->checkdval(tr, row, 0);
      if (!row->datavalid() || row->seqno() != number || !ib->index->entryofrow(tr, row, ib->index->readkey(row, ib)))
        return false;
      // The number's entry, searched as a find by number searches it.
      numbers->index->getival(tr, row, key, 0, 1);
      filptr at;
      uchar found = 0;
      if (!numbers->index->findind(tr, key, at, found, 0, 1) || !found || !tqindex::sameptr(at, row->currpos()))
        return false;
      uint32_t apart = 0;
      if (!soundcolumns(row, types, &apart)) return false;
      readapart(apart);
      if (tr->geterr() != 0) return false;
      if (keep && !keepclass()) return false;
    }
    return r == kNotFound && listed == slot->records() && tr->geterr() == 0;
  }

  // The thorough walks: from the first class in name order, every entry
  // by its key alone, the record it leads to found by its number, which
  // must have the entry's key; then once more as a listing walks, each
  // record read the way its entry leads (probe: a row of the slot for the
  // finds by number). True when they find no damage.
  bool thorough(crbtype& probe) {
    searchfromfirst(row);
    int32_t listed = 0;
    int16_t r = slot->find(4, tr, row, ib, 1, nullptr, 0);
    while (r == 0 || r == kFound) {
      // More entries than the slot has records: a walk that goes round.
      if (++listed > slot->records()) return false;
      const int32_t number = row->seqno();
      probe.recset(0);
      probe.putsfval(-1, number);
      // Index 1 is the record sequence (class numbers).
      const int16_t f = slot->find(4, tr, &probe, 1, 1, nullptr, 0);
      if (f != kFound || probe.seqno() != number || probe.getlong(kColType) != row->getlong(kColType) ||
          probe.getlong(kColFlags) != row->getlong(kColFlags) ||
          nameofrow(&probe).ncompare(nameofrow(row), kNameKey, 0) != 0)
        return false;
      // Its columns must read whole, and its flags with their check value.
      // (Judged on the bytes as read: reading a column cuts a record short
      // at an item that does not fit.) The class row, most of the file, is
      // judged when its class loads.
      const bool sound = classdir::soundrecord(&probe, false);
      loadkeys(&probe);
      if (tr->geterr() != 0 || !sound) return false;
      r = ib->index->nextrec(0, tr, row, ib, 1, 1, nullptr);
    }
    // The walk ends at the last entry; one that ends at a block it could
    // not read, or misses classes the slot holds, is damage.
    if ((r != kNotFound && r != 0 && r != kFound) || listed != slot->records()) return false;
    searchfromfirst(row);
    int32_t read = 0;
    for (r = slot->find(4, tr, row, ib, 1, nullptr, 0); r == 0 || r == kFound;
         r = ib->index->nextrec(0, tr, row, ib, 1, 0, nullptr))
      if (++read > listed) break;
    return r == kNotFound && read == listed && tr->geterr() == 0;
  }
};

}  // namespace

short classdir::checkindex() {
  if (!mLib || !mLib->isopen()) return 0;
  step s(mLib);
  if (s.error()) return s.error();
  crbtype* row = mLib->row();
  crbind* ib = nameindex(row);
  tqslot* slot = mLib->slot();
  if (!ib || !slot) return s.end(0, 0);
  // The walk is measured against the count the file holds now. The step
  // holds a shared file still, but the slot record in memory is the one
  // read before another process may have added or deleted classes: it is
  // read again when the file's write count moved (a file nobody else
  // changed keeps it as it is).
  if (!slot->readslot(mLib->trans(), 0, 1))
    return s.end(0, mLib->trans()->geterr() ? mLib->trans()->geterr() : kErrSlotRecord);
  // A sound directory passes the quick walk, which keeps what it read of
  // each class for the listings; anything else is judged afresh by the
  // thorough walks, so that the check finds what it always found, and
  // nothing is kept.
  auto keep = std::make_unique<classkeep>();
  constexpr int32_t kReserveAtMost = 65536;  // a damaged count must not ask for all memory
  keep->entries.reserve(static_cast<size_t>(std::clamp<int32_t>(slot->records(), 0, kReserveAtMost)));
  indexwalk walk{mLib->trans(), slot, row, ib, keep.get(), mLib->checkseed()};
  bool sound = walk.quick();
  if (sound) {
    keep->readfrom(slot, mLib->dbase());
    mLib->keepclasses(std::move(keep));
  } else {
    mLib->keepclasses(nullptr);
    mLib->trans()->clearerr();
    short err = 0;
    crbtype probe(mLib->trans(), slot, err, nullptr);
    if (err) {
      row->recset(0);
      return s.end(0, err);
    }
    sound = walk.thorough(probe);
  }
  row->recset(0);
  s.end(0, 0);
  return sound ? 0 : kErrLibDamaged;
}

classkeep* classdir::kept(bool readall) {
  tqslot* slot = mLib->slot();
  const tqdbase* db = mLib->dbase();
  if (classkeep* keep = mLib->keptclasses(); keep && keep->stands(slot, db)) return keep->usable ? keep : nullptr;
  mLib->keepclasses(nullptr);  // the classes may have changed since they were read
  crbtype* row = mLib->row();
  crbind* ib = nameindex(row);
  if (!readall || !ib || !slot) return nullptr;
  // Measured against the count the file holds now (see checkindex).
  if (!slot->readslot(mLib->trans(), 0, 1)) {
    mLib->trans()->clearerr();
    return nullptr;
  }
  auto fresh = std::make_unique<classkeep>();
  indexwalk walk{mLib->trans(), slot, row, ib, fresh.get(), mLib->checkseed()};
  const bool sound = walk.quick();
  row->recset(0);
  if (!sound) {
    // The step reads the records as it always did, and meets what the
    // walk met.
    mLib->trans()->clearerr();
    fresh->entries.clear();
    fresh->where.clear();
    fresh->usable = false;
  }
  fresh->readfrom(slot, db);
  classkeep* keep = fresh.get();
  mLib->keepclasses(std::move(fresh));
  return sound ? keep : nullptr;
}

bool classdir::nextid(int32_t& number, fmtty& type) {
  if (!mLib || !mLib->isopen() || number == INT32_MAX) {
    number = 0;
    return false;
  }
  step s(mLib);
  if (s.error()) {
    number = 0;
    return false;
  }
  crbtype* row = mLib->row();
  row->recset(0);
  row->putsfval(-1, number + 1);
  // Index 1 is the record sequence (class numbers).
  const int16_t r = mLib->slot()->find(4, mLib->trans(), row, 1, 1, nullptr, 0);
  if ((r != 0 && r != kFound) || row->seqno() <= number) {
    row->recset(0);
    number = 0;
    s.end(0, r >= 100 ? r : 0);
    return false;
  }
  loadrow(row);
  number = row->seqno();
  type = static_cast<fmtty>(row->getlong(kColType));
  s.end(0, 0);
  return true;
}

// ---------------------------------------------------------------------------
// Creating and deleting

short classdir::insert(const strxxx& name, fmtty type, int32_t& number) {
  number = 0;
  if (!mLib || !mLib->isopen()) return kErrNoClass;
  lockedstep s(mLib);
  if (s.error()) return s.error();
  str255 text;
  text.assign(name);
  short err = 0;
  if (nametaken(text, 0)) err = kErrClassNameUsed;
  int32_t chosen = 0;
  // A file class takes the number after the highest class below the header
  // class, so that its class number is also its file number.
  if (!err && type == kFmtFile && mLib->crbFindid(tqappfileStd::kHeaderClass) == kFound) {
    if (mLib->crbNext(1, 1) != 0) {
      chosen = 1;
    } else {
      const int32_t before = mLib->crbGetid();
      chosen = before + 1 <= kLastFileClass ? before + 1 : 0;
    }
    if (chosen && mLib->crbFindid(chosen) == kFound) chosen = 0;
  }
  crbtype* classrow = nullptr;
  if (!err) err = appfmt::newfmtcrb(type, classrow);
  if (!err) {
    handle h;
    appfmt::getfmthan(classrow, h);
    delete classrow;
    mLib->crbClear();
    fldval v;
    v.setchar(text, 0);
    mLib->crbPutfval(kColName, v);
    v.setlong(type);
    mLib->crbPutfval(kColType, v);
    putnow(v);
    mLib->crbPutfval(kColCreated, v);
    mLib->crbPutfval(kColChanged, v);
    v.setbinary(kBinary, h.data(), h.used(), 0);
    mLib->crbPutfval(kColRow, v);
    v.setlong(h.used());
    mLib->crbPutfval(kColRowLength, v);
    h = qnil;
    // Flags 0 with their check value; the number (and with it the check
    // value) is known once the record is in.
    v.setlong(0);
    mLib->crbPutfval(kColFlags, v);
    err = mLib->crbInsert(chosen, 0);
    const int32_t made = err ? 0 : mLib->crbGetid();
    if (!err && mLib->crbFindid(made) != kFound) err = kErrLibDamaged;
    if (!err) {
      v.setlong(checkvalue(mLib->checkseed(), made, 0));
      mLib->crbPutfval(kColCheck, v);
      err = mLib->crbUpdate();
      if (!err) number = made;
    }
  }
  err = s.end(1, err);
  if (err) number = 0;
  return err;
}

short classdir::deleet(int32_t number) {
  if (!mLib || !mLib->isopen()) return kErrNoClass;
  // Without its header class a library no longer opens.
  if (number == tqappfileStd::kHeaderClass) return kErrClassInternal;
  // Asked before the class goes, while its type and name can be read.
  const bool icons = isiconstable(number);
  if (!mLib->setsem(1)) return kErrLibLocked;
  short err = 0;
  const short found = mLib->crbFindid(number);
  if (found == kFound) {
    fldval v;
    mLib->crbGetfval(kColType, v, 0);
    const bool fileclass = v.getlong() == kFmtFile;
    // A file class goes only with the library to itself; asked before the
    // class leaves the class array, so a refusal loses nothing.
    if (fileclass) err = mLib->setoneuser();
    if (!err) {
      aparr().delfmthan(mLib, number, 0);
      if (mLib->crbFindid(number) == kFound) err = mLib->crbDelete();
      if (fileclass) mLib->clearoneuser(0);
    }
  } else if (found != kNotFound) {
    err = found;
  }
  mLib->clrsem();
  // Its methods and row leave memory too (release drops the class array
  // entry with every cached reference to it).
  if (!err) instfmt::release(fmtref{mLib, number});
  // Every route of deleting #ICONS comes here: the icon table would go on
  // serving the deleted class's icons, and would never read a class made
  // in its place.
  if (!err && found == kFound && icons) icontables().deleted(mLib);
  return err;
}

bool classdir::isiconstable(int32_t number) {
  if (tqappfile::istempnumber(number)) return false;
  fmtty type = 0;
  getty(number, type);
  if (type != kFmtSystemTable) return false;
  str255 name;
  getname(number, name);
  return fmtref::tableNameToTableId(name) == kIconsTableId;
}

bool classdir::isvalid(int32_t number) {
  if (!mLib) return false;
  if (tqappfile::istempnumber(number)) return isloaded(mLib, number);
  return mLib->isopen() && mLib->crbFindid(number) == kFound;
}

// ---------------------------------------------------------------------------
// Names, descriptions, types, flags

void classdir::getname(int32_t number, strxxx& name) {
  name.setlen(0);
  if (!mLib) return;
  if (tqappfile::istempnumber(number)) {
    rstr(kTextTempClass, name);
    return;
  }
  if (loadedname(mLib, number, name)) return;
  if (!mLib->isopen() || mLib->crbFindid(number) != kFound) return;
  fldval v;
  mLib->crbGetfval(kColName, v, 0);
  v.getchar(name, 0);
}

short classdir::setname(int32_t number, const strxxx& name) {
  if (!mLib || !mLib->isopen()) return kErrNoClass;
  lockedstep s(mLib);
  if (s.error()) return s.error();
  str255 text;
  text.assign(name);
  short err = 0;
  if (mLib->crbFindid(number) != kFound) {
    gReportInternalError("appfile", 4, number);
    err = kErrNoClass;
  } else if (nametaken(text, number)) {
    err = kErrClassNameUsed;
  } else if (mLib->crbFindid(number) != kFound) {
    err = kErrNoClass;
  } else {
    fldval v;
    v.setchar(text, 0);
    mLib->crbPutfval(kColName, v);
    err = mLib->crbUpdate();
  }
  err = s.end(1, err);
  if (!err) {
    aparr().setfmtname(mLib, number, text);
    aparr().clearreferences(mLib, number);
    instfmt::setclassname(fmtref{mLib, number}, text);
  }
  return err;
}

void classdir::getdesc(int32_t number, strxxx& desc) {
  desc.setlen(0);
  if (!mLib || !mLib->isopen() || mLib->crbFindid(number) != kFound) return;
  fldval v;
  mLib->crbGetfval(kColDesc, v, 0);
  v.getchar(desc, 0);
}

short classdir::setdesc(int32_t number, const strxxx& desc) {
  if (!mLib || !mLib->isopen()) return kErrNoClass;
  lockedstep s(mLib);
  if (s.error()) return s.error();
  short err = 0;
  if (mLib->crbFindid(number) != kFound) {
    gReportInternalError("appfile", 5, number);
    err = kErrNoClass;
  } else {
    str255 text;
    text.assign(desc);
    fldval v;
    v.setchar(text, 0);
    mLib->crbPutfval(kColDesc, v);
    err = mLib->crbUpdate();
  }
  err = s.end(1, err);
  return err;
}

void classdir::getty(int32_t number, fmtty& type) {
  type = 0;
  if (!mLib) return;
  if (tqappfile::istempnumber(number)) {
    if (std::shared_ptr<crbtype> row = loadedrow(mLib, number)) type = static_cast<fmtty>(row->getlong(kClassRowType));
    return;
  }
  if (!mLib->isopen() || mLib->crbFindid(number) != kFound) return;
  fldval v;
  mLib->crbGetfval(kColType, v, 0);
  type = static_cast<fmtty>(v.getlong());
}

void classdir::getfn(int32_t number, int32_t& filenumber) {
  fmtty type = 0;
  getty(number, type);
  filenumber = type == kFmtFile ? number : 0;
}

int32_t classdir::getflag(int32_t number) {
  if (!mLib) return kFlagInternal;
  if (std::shared_ptr<crbtype> row = loadedrow(mLib, number)) return row->getlong(kClassRowFlags);
  if (!mLib->isopen() || mLib->crbFindid(number) != kFound) return kFlagInternal;
  return crbGetflag(0, number);
}

short classdir::setflag(int32_t number, int32_t flags) {
  if (!mLib || !mLib->isopen()) return kErrNoClass;
  lockedstep s(mLib);
  if (s.error()) return s.error();
  short err = 0;
  if (mLib->crbFindid(number) != kFound) {
    gReportInternalError("appfile", 6, number);
    err = kErrNoClass;
  } else {
    const int32_t now = crbGetflag(0, number);
    if (flags != now && (now & kFlagInternal)) {
      // Refused before the loaded row is touched: an internal class stays
      // internal in memory too.
      err = kErrClassInternal;
    } else {
      if (std::shared_ptr<crbtype> row = loadedrow(mLib, number); row && row->getlong(kClassRowFlags) != flags) {
        row->setlong(kClassRowFlags, flags);
        row->setalt(kClassRowFlags);
      }
      err = crbSetflag(flags, 1, number);
    }
  }
  err = s.end(1, err);
  return err;
}

// ---------------------------------------------------------------------------
// Information items

void classdir::getinfo(int32_t number, short item, fldval& value) {
  if (!mLib || !mLib->isopen() || tqappfile::istempnumber(number)) return;
  if (mLib->crbFindid(number) != kFound) return;
  if (item == kColName) {
    str255 name;
    if (loadedname(mLib, number, name)) {
      value.setchar(name, 0);
      return;
    }
  }
  mLib->crbGetfval(item, value, number);
}

short classdir::setinfo(int32_t number, short item, fldval& value) {
  if (item < kColName || item > kColLast) return 0;
  if (!mLib || !mLib->isopen()) return kErrNoClass;
  // The name goes through renaming: a name in use is refused there, and
  // the class array follows.
  if (item == kColName) {
    str255 text;
    value.getchar(text, 0);
    return setname(number, text);
  }
  return setinfo(number, {{item, &value}});
}

short classdir::setinfo(int32_t number, std::initializer_list<std::pair<short, fldval*>> items) {
  if (!mLib || !mLib->isopen()) return kErrNoClass;
  step s(mLib);
  if (s.error()) return s.error();
  if (mLib->crbFindid(number) != kFound) return s.end(0, kErrNoClass);
  for (const auto& [item, value] : items)
    if (item > kColName && item <= kColLast) mLib->crbPutfval(item, *value);
  const short err = s.end(1, mLib->crbUpdate());
  if (err) return err;
  for (const auto& [item, value] : items) {
    if ((item == kColCreated || item == kColChanged || item == kColRowLength || item == 14) && isdevelopment())
      browserslot().get().informchanged(fmtref{mLib, number}, item);
    if (item == kColSuper || item == kColTask) {
      threadCritical crit;
      if (aparritem* entry = aparr().findfmthan(mLib, number)) {
        entry->superknown = 0;
        entry->taskvarsknown = 0;
      }
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Superclass and design task

bool classdir::resolve(const strxxx& text, fmtref& out) {
  out = fmtref{};
  str255 t;
  t.assign(text);
  const std::string s(t.view());
  const size_t sep = s.find(static_cast<char>(sepch));
  std::string classname = s;
  tqappfileStd* in = mLib;
  if (sep != std::string::npos) {
    // A full name: this library or another open one.
    const std::string lib = s.substr(0, sep);
    str255 mine(libraryname(mLib).c_str(), kCsetNative);
    str255 asked(lib.c_str(), kCsetNative);
    if (lib.empty()) return false;
    if (mine.compare(asked, 1) != 0) in = tqappfileStd::openstore(findlibrary(asked));
    if (in == nullptr) return false;
    classname = s.substr(sep + 1);
  }
  int32_t number = 0;
  fmtty type = 0;
  if (classname.empty() || !classdir(in).find(str255(classname.c_str(), kCsetNative), number, type, 1, 1))
    return false;
  out = fmtref{in, number};
  return true;
}

bool classdir::getsuperclass(int32_t number, fmtref& superclass, strxxx* name) {
  if (name) name->setlen(0);
  superclass = fmtref{};
  if (!mLib) return true;
  bool known = false;
  bool byfullname = false;
  {
    threadCritical crit;
    if (aparritem* entry = aparr().findfmthan(mLib, number); entry && entry->superknown) {
      known = true;
      superclass = entry->superclass;
      byfullname = entry->superbyfullname != 0;
    }
  }
  if (known) {
    if (name && superclass.app && superclass.cls) {
      auto* other = dynamic_cast<tqappfileStd*>(superclass.app);
      if (other && tqappfile::isvalid(other) && classdir(other).isvalid(superclass.cls)) {
        str255 plain;
        classdir(other).getname(superclass.cls, plain);
        if (byfullname) {
          std::string full = libraryname(other);
          full += static_cast<char>(sepch);
          full += std::string(plain.view());
          name->assign(str255(full.c_str(), kCsetNative));
        } else {
          name->assign(plain);
        }
      }
    }
    return true;
  }
  if (!mLib->isopen() || mLib->crbFindid(number) != kFound) return true;
  fldval v;
  mLib->crbGetfval(kColSuper, v, 0);
  const str255 text = textof(v);
  if (text.len() == 0) return true;
  if (name) name->assign(text);
  const bool ok = resolve(text, superclass);
  if (ok) {
    threadCritical crit;
    if (aparritem* entry = aparr().findfmthan(mLib, number)) {
      entry->superclass = superclass;
      entry->superknown = 1;
      entry->superbyfullname = std::string(text.view()).find(static_cast<char>(sepch)) != std::string::npos;
    }
  }
  return ok;
}

void classdir::gettvarsfref(int32_t number, fmtref& taskclass) {
  taskclass = fmtref{};
  if (!mLib) return;
  {
    threadCritical crit;
    if (aparritem* entry = aparr().findfmthan(mLib, number); entry && entry->taskvarsknown) {
      taskclass = entry->taskvars;
      return;
    }
  }
  if (!mLib->isopen() || mLib->crbFindid(number) != kFound) return;
  fldval v;
  mLib->crbGetfval(kColType, v, 0);
  const int32_t type = v.getlong();
  if (type == kFmtTask || type == kFmtRemoteTask) {
    taskclass = fmtref{mLib, number};
  } else {
    mLib->crbGetfval(kColTask, v, 0);
    const str255 text = textof(v);
    fmtref found;
    if (text.len() > 0 && resolve(text, found)) {
      fmtty ty = 0;
      getty(found.cls, ty);
      if (ty == kFmtTask || ty == kFmtRemoteTask) taskclass = found;
    }
  }
  threadCritical crit;
  if (aparritem* entry = aparr().findfmthan(mLib, number)) {
    entry->taskvars = taskclass;
    entry->taskvarsknown = 1;
  }
}

short classdir::isTableWriteable(const strxxx& name) {
  int32_t number = 0;
  fmtty type = 0;
  if (!find(name, number, type, 1, 1) || type != kFmtSystemTable) return 0;
  return (getflag(number) & kFlagInternal) ? kErrClassInternal : 0;
}
