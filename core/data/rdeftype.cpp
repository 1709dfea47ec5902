// Record definitions: field items kept in a list of their own, index
// definitions, connections, the name index, parameter numbering, merging,
// and the stored form.

#include "core/data/rdeftype.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/ramindex.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/util/encodings.h"
#include "core/util/fldfnxn.h"
#include "core/util/interror.h"
#include "core/util/linktab.h"
#include "platform/errors.h"


// Holds a record definition in memory and turns it into one run of bytes and back. Field items are
// cells of a list with a line for each field, and that list is itself described by a meta
// definition made on first need. Getters read cells, some through a cache of decoded numbers;
// setters drop the caches before they write and then mark the definition changed. A name index is
// built at the first name lookup or renaming, kept in step as single fields change, and thrown
// away when the whole field list is replaced. Index definitions live in a second list, connections
// in a packed byte block.
rdeftype* rdfldef = nullptr;
// Describes the lines of an index list, as rdfldef does those of a field list. It is made after
// rdfldef, because its own field list is described by rdfldef.
rdeftype* rdildef = nullptr;

namespace {

constexpr uchar kFormTag = 0x81;
constexpr int32_t kConnHead = 4;       // the connections block starts with 4 zero bytes
constexpr int32_t kConnRoom = 24;      // room of a new connections block beyond the name
constexpr int32_t kConnGrow = 20;      // growth beyond the need
constexpr int32_t kMaxStoredLines = rdeftype::kMaxFields;
constexpr short kLastRenumbered = 32000;    // name-index entries renumbered by deleet

void report(int32_t number, int32_t value) { gReportInternalError("dmrecdef", number, value, nullptr); }

// The meta definitions are made once; the guard keeps the making of rdfldef
// from making them again.
std::recursive_mutex& metalock() {
  // Recursive, because initrdldef runs with the lock held and constructs definitions whose
  // constructors take the same lock again. The mutex is made on the heap and not deleted, so it
  // still exists for definitions used while static objects are being destroyed.
  static std::recursive_mutex* m = new std::recursive_mutex;
  return *m;
}
// Set while initrdldef runs. The constructors it calls see it and go on without the meta
// definitions instead of starting to make them a second time. Its callers here hold metalock,
// which guards this flag as well.
bool gMaking = false;

// The types the meta definitions report for their columns.
void metafinfo(bool fields, short n, finfotype& info) {
  // Columns without a case of their own stay binary with length 0, so a new column needs an entry
  // here only when it holds something else.
  info = finfotype{};
  info.type = kBinary;
  info.subtype = 0;
  info.length = 0;
  if (fields) {
    switch (n) {
      case kRdfType:
      case kRdfParmno:
      case kRdfAccess:
        info.type = kInteger;
        break;
      case kRdfDefmode:
        info.type = kInteger;
        info.subtype = kShortint;
        break;
      case kRdfName:
      case kRdfDesc:
        info.type = kCharacter;
        info.length = 255;
        break;
      default:
        break;
    }
  } else if (n == kRdiName || n == kRdiDesc) {
    info.type = kCharacter;
    info.length = 255;
  }
}

// The caller owns the list. The constructor reports failure through err and not by a null pointer,
// so a list that failed still has to be deleted here.
lsttype* newfieldlist(rdeftype* def, short& err) {
  err = 0;
  lsttype* l = new lsttype(listVariable, def, 0, 0, err);
  if (err) {
    delete l;
    return nullptr;
  }
  return l;
}

// The text cut to 255 characters and brought into the native set; false when
// the conversion fails.
bool tonative(const strxxx& in, str255& out) {
  // Native or empty text needs no conversion, just the native label. out is overwritten even when
  // the conversion fails, so a caller must not use it after false.
  out = in;
  if (out.cset() == kCsetNative || out.empty()) {
    out.setcset(kCsetNative);
    return true;
  }
  return out.convcset(kCsetNative);
}

}  // namespace

// ---------------------------------------------------------------- xindexinfo

xindexinfo::xindexinfo(fldval& value) {
  uchar* p = nullptr;
  int32_t n = 0;
  // Declared outside the if so that it outlives the delegated constructor below, which copies from
  // p. When there is no binary value, p stays null and the object keeps its initial state.
  hptrlock lock;
  if (value.gettype() == kBinary || value.getkind() > fvNull) value.getbinary(p, n, lock);
  *this = xindexinfo(p, n);
}

// The object is laid out as its stored bytes, so they are copied straight over it. Input that is
// null, shorter than the head or not starting with 0 leaves the initial state; input with fewer
// levels than there is room for leaves the remaining levels at their initial values.
xindexinfo::xindexinfo(const uchar* p, int32_t n) {
  if (!p || n < kHead || p[0] != 0) return;
  std::memcpy(this, p, static_cast<std::size_t>(n > kSize ? kSize : n));
  // More levels than a definition holds would make setfval write past it.
  if (levels > kRdefMaxLevels) levels = kRdefMaxLevels;
}

void xindexinfo::setfval(fldval& value) const {
  // Just the levels in use are stored: an index of two levels takes kHead + 2 * kLevelSize bytes.
  // The byte constructor accepts that shorter form.
  const int32_t lv = levels > kRdefMaxLevels ? kRdefMaxLevels : levels;
  value.setbinary(kBinary, reinterpret_cast<const uchar*>(this), kHead + kLevelSize * lv, 0);
}

// Levels are numbered from 1 and the number is kept in stored byte order, so it has to be read
// through here and not from the struct directly. A level out of range answers 0, which getind
// takes as no field.
short xindexinfo::getfield(short k) const {
  if (k < 1 || k > kRdefMaxLevels) return 0;
  return static_cast<short>(xwordat(lev[k - 1].field));
}

// Length and start are kept in one byte each, so they must lie in 0..255. The level count is left
// alone: setind, setindlev and addindlev raise it themselves.
void xindexinfo::setlevel(short k, short field, short length, short start, uchar upper, uchar nonull) {
  if (k < 1 || k > kRdefMaxLevels) return;
  level& l = lev[k - 1];
  ctoxshortC(field, l.field);
  l.length = static_cast<uchar>(length);
  l.start = static_cast<uchar>(start);
  l.upper = upper;
  l.nonull = nonull;
}

// ---------------------------------------------------------------- construction

rdeftype::rdeftype(short& err) { err = start(0); }

// With self set the field list is described by this very definition. That is how rdfldef comes
// into being, at a time when there is no other definition to describe its list.
rdeftype::rdeftype(short& err, uchar self) { err = start(self); }

// A null source is no error: it gives an empty definition, as the plain constructor does.
rdeftype::rdeftype(rdeftype* other, short& err) {
  if (!other) {
    err = start(0);
    return;
  }
  // A copy takes copies of the other's lists straight away: building an
  // empty field list first, only to throw it away, cost as much again.
  err = fill([&] { return dup(other); });
}

rdeftype::rdeftype(const uchar* data, int32_t length, short& err) {
  // The stored field list is read straight in, as a copy takes its lists:
  // making an empty one first, for the read to throw away, cost as much as
  // reading a short list.
  err = fill([&] { return fromdisk(data, length); });
}

// The common frame of the copying and reading constructors. The lock covers just the making of the
// meta definitions and is let go before step runs, so long copies do not hold up others. An error
// from step is returned as it is, even when the empty list that replaces the missing one was made
// without trouble.
template <typename Fill>
short rdeftype::fill(Fill&& step) {
  {
    std::lock_guard<std::recursive_mutex> g(metalock());
    if (!rdfldef && !gMaking && !initrdldef()) return kErrNoMemory;
  }
  // A fatal error unwinds past a constructor without the destructor: free
  // what was made.
  try {
    short err = step();
    // A step that made no field list (none given, or an error) leaves an
    // empty one, never none.
    if (!mFlds) {
      short again = 0;
      mFlds = newfieldlist(rdfldef, again);
      if (!mFlds && err == 0) err = again ? again : kErrNoMemory;
    }
    return err;
  } catch (...) {
    release();
    throw;
  }
}

rdeftype::~rdeftype() { release(); }

void rdeftype::release() {
  forgetshapes();
  delete mFlds;
  mFlds = nullptr;
  delete mInds;
  mInds = nullptr;
  mConns.alloc(0);
  mNameind.alloc(0);
}

short rdeftype::start(uchar self) { return zero(self); }

short rdeftype::zero(uchar self) {
  {
    std::lock_guard<std::recursive_mutex> g(metalock());
    if (!rdfldef && !gMaking && !initrdldef()) return kErrNoMemory;
  }
  short err = 0;
  mFlds = newfieldlist(self ? this : rdfldef, err);
  if (!mFlds) return err ? err : kErrNoMemory;
  return 0;
}

// Call with metalock held. The order matters: rdfldef has to be set before the second definition
// is constructed, since that one's field list is made with it. Each meta definition gets one line
// for each column it describes, so its field count is the column count.
bool rdeftype::initrdldef() {
  gMaking = true;
  short err = 0;
  rdeftype* f = new rdeftype(err, 1);
  if (err == 0 && f->mFlds && f->mFlds->setfinalline(kRdfColumns, 0) == 0) {
    rdfldef = f;
    err = f->mFlds->lstcrb()->rdefchanged();
  } else {
    err = err ? err : kErrNoMemory;
  }
  if (err) {
    rdfldef = nullptr;
    delete f;
    gMaking = false;
    return false;
  }
  rdeftype* i = new rdeftype(err);
  if (err == 0 && i->mFlds && i->mFlds->setfinalline(kRdiColumns, 0) == 0) {
    rdildef = i;
    err = i->mFlds->lstcrb()->rdefchanged();
  } else {
    err = err ? err : kErrNoMemory;
  }
  if (err) {
    rdildef = nullptr;
    delete i;
    gMaking = false;
    return false;
  }
  f->changed = 0;
  i->changed = 0;
  gMaking = false;
  return true;
}

// Goes by address, so a copy of a meta definition is an ordinary one that can be edited. While
// initrdldef runs, a definition counts as meta from the moment its global pointer is set.
bool rdeftype::ismeta() const { return this == rdfldef || this == rdildef; }

short rdeftype::dup(rdeftype* other) {
  if (!other || other == this) return 0;
  short err = 0;
  // The copy is made before the old list is deleted, so there is still a list to fall back on when
  // it fails.
  lsttype* flds = new lsttype(other->mFlds, err);
  if (err) {
    delete flds;
    // The member is left as an empty list, never a freed one.
    lsttype* fresh = newfieldlist(rdfldef, err);
    if (fresh) {
      forgetshapes();
      delete mFlds;
      mFlds = fresh;
    }
    // newfieldlist has reset err, so after a good fallback it is 0 here. The caller must still
    // learn that the copy failed, hence the replacement code.
    return err ? err : kErrNoMemory;
  }
  delete mFlds;
  mFlds = flds;
  // Comes before the name index is replaced below: copyshapes drops the old caches, and
  // forgetshapes needs the old index to tell whether names that someone looked up are going away.
  copyshapes(other);
  delete mInds;
  mInds = nullptr;
  if (other->mInds) {
    lsttype* inds = new lsttype(other->mInds, err);
    if (err) {
      delete inds;
      return err;
    }
    mInds = inds;
  }
  if (!mConns.dup(other->mConns) || !mNameind.dup(other->mNameind)) merror();
  mParmfcnt = other->mParmfcnt;
  mClearifclosed = other->mClearifclosed;
  // The copy takes over the flag as well, so it counts as changed just when its source did.
  changed = other->changed;
  accessmask = other->accessmask;
  return 0;
}

// Takes over the fields alone; index definitions and connections stay. Unlike dup, a failed copy
// leaves this definition as it was.
short rdeftype::dupflds(rdeftype* other) {
  if (!other || other == this) return 0;
  short err = 0;
  lsttype* flds = new lsttype(other->mFlds, err);
  if (err) {
    delete flds;
    return err;
  }
  delete mFlds;
  mFlds = flds;
  copyshapes(other);
  // The name index described the old fields: it is rebuilt on first use.
  mNameind.alloc(0);
  changed = 1;
  return 0;
}

void rdeftype::empty() {
  if (ismeta()) return;
  forgetshapes();
  if (mFlds) mFlds->delalllines();
  delete mInds;
  mInds = nullptr;
  mConns.alloc(0);
  mNameind.alloc(0);
  changed = 1;
}

void rdeftype::deleetallind() {
  if (!mInds) return;
  delete mInds;
  mInds = nullptr;
  changed = 1;
}

void rdeftype::deleetallconn() { mConns.alloc(0); }

short rdeftype::indcnt() const {
  if (!mInds) return 0;
  const int32_t n = mInds->linecnt();
  // The cap keeps the cast from wrapping: 40000 lines would otherwise come out as -25536, and
  // loops over the indexes would not run at all.
  return static_cast<short>(n > kMaxStoredLines ? kMaxStoredLines : n);
}

// ---------------------------------------------------------------- cells

bool rdeftype::extendflds(short n) {
  if (!mFlds || ismeta()) return false;
  if (n < 1) return false;
  if (n <= mFlds->linecnt()) return true;
  return mFlds->setfinalline(n, 0) == 0;
}

int32_t rdeftype::getlongitem(short n, short col) {
  if (ismeta() || n < 1 || n > fldcnt()) return 0;
  // Three columns have a cached number and a bit in known saying that it was read. Any other
  // column gets 0 here and is read from the list at each call.
  const uchar which = col == kRdfType      ? kShapeType
                      : col == kRdfDefmode ? kShapeMode
                      : col == kRdfParmno  ? kShapeParm
                                           : 0;
  if (which && n < mShapeCap && (mShapes[n].known & which))
    return which == kShapeType ? mShapes[n].type : which == kShapeMode ? mShapes[n].defmode : mShapes[n].parmno;
  const int32_t x = readlongitem(n, col);
  if (which) noteshape(n, which, x);
  return x;
}

int32_t rdeftype::readlongitem(short n, short col) {
  // Field types, default modes and parameter numbers are read for every
  // field of every row made: most are whole numbers packed in the line.
  int32_t x = 0;
  if (mFlds->getclong(n, col, x)) return x;
  fldval v;
  mFlds->getcval(n, col, kAsStoredType, kAsStoredSubtype, v);
  // An empty or null cell reads as 0. Other code builds on this: a packed type of 0 means no type,
  // a parameter number of 0 no parameter, and a stored access mask of 0 full access.
  if (v.getkind() <= fvNull) return 0;
  return v.getlong();
}

void rdeftype::setlongitem(short n, short col, int32_t x) {
  // The whole cache goes, not just the slot of field n. It has to go before the write, or the next
  // getlongitem would answer with the old number.
  forgetshapes();
  if (!extendflds(n)) return;
  fldval v;
  v.setlong(x);
  mFlds->putcval(n, col, v);
  changed = 1;
}

void rdeftype::setvalitem(short n, short col, fldval& v) {
  forgetshapes();
  if (!extendflds(n)) return;
  mFlds->putcval(n, col, v);
  changed = 1;
}

// The pointer leads to the list's line buffer, so use it before another line is read. Null for a
// meta definition or a field out of range. Editing through it does not set changed; that is left
// to the caller.
fldval* rdeftype::fldcell(short n, short col, uchar forEdit) {
  if (ismeta() || n < 1 || n > fldcnt()) return nullptr;
  // A cell handed out for editing may change any item of the line.
  if (forEdit) forgetshapes();
  fldval* p = nullptr;
  mFlds->getcvalp(n, col, p, forEdit);
  return p;
}

namespace {
// One counter for all definitions in the process. A caller that keeps a lookup's answer can keep
// this number beside it and look again once the number differs. A change in an unrelated
// definition moves it too, which costs a repeated lookup but gives no stale answer.
std::atomic<uint64_t> gNameChanges{1};
void namesmaychange() { gNameChanges.fetch_add(1, std::memory_order_acq_rel); }
}  // namespace

uint64_t rdefnamechanges() { return gNameChanges.load(std::memory_order_acquire); }

// Code that changes field lines calls this first, while mNameind is still in place. Were the index
// freed before the call, as could happen by swapping steps in release or empty, the test below
// would miss the change and the counter would not move.
void rdeftype::forgetshapes() {
  // Only a definition searched by name since its last change has a name
  // index: no lookup can have relied on the names of any other.
  if (!mNameind.isnull()) namesmaychange();
  delete[] mShapes;
  mShapes = nullptr;
  mShapeCap = 0;
  forgetnames();
}

void rdeftype::copyshapes(rdeftype* other) {
  forgetshapes();
  if (!other || other->ismeta()) return;
  // A definition is copied to make rows from the copy, each of which reads
  // every field's type and mode: the source decodes them once for all its
  // copies.
  const short count = other->fldcnt();
  // Slot n belongs to field n, so 3 fields need 4 slots. A smaller cache cannot cover them all,
  // and types and modes are then read once in the source, which fills its cache through
  // getlongitem.
  if (other->mShapeCap <= count)
    for (short n = 1; n <= count; ++n) {
      other->getlongitem(n, kRdfType);
      other->getlongitem(n, kRdfDefmode);
    }
  if (!other->mShapes || other->mShapeCap <= 0) return;
  // The cache merely saves time. When there is no memory for it the copy goes without and reads
  // the items from its own list.
  mShapes = new (std::nothrow) fieldshape[other->mShapeCap];
  if (!mShapes) return;
  mShapeCap = other->mShapeCap;
  std::copy(other->mShapes, other->mShapes + mShapeCap, mShapes);
}

void rdeftype::noteshape(short n, uchar which, int32_t value) {
  // Sized for the whole list at once, so filling it field by field does not reallocate each time:
  // with 3 fields the first note makes 4 slots, slot 0 unused. When memory runs out the value is
  // simply not kept.
  if (n >= mShapeCap) {
    // Room for every field the list has now (no fewer than n).
    const short cap = static_cast<short>(std::max<int32_t>(n, fldcnt()) + 1);
    auto* grown = new (std::nothrow) fieldshape[cap];
    if (!grown) return;
    if (mShapes) std::copy(mShapes, mShapes + mShapeCap, grown);
    delete[] mShapes;
    mShapes = grown;
    mShapeCap = cap;
  }
  fieldshape& f = mShapes[n];
  if (which == kShapeType) f.type = value;
  else if (which == kShapeMode) f.defmode = value;
  else f.parmno = value;
  f.known = static_cast<uchar>(f.known | which);
}

// ---------------------------------------------------------------- field items

void rdeftype::getfinfo(short n, finfotype& info) {
  if (ismeta()) {
    if (n >= 1 && n <= fldcnt()) {
      metafinfo(this == rdfldef, n, info);
    } else {
      info = finfotype{};
      info.type = kBinary;
    }
    return;
  }
  info = finfotype{};
  if (n < 1 || n > fldcnt()) {
    info.type = kBinary;
    return;
  }
  // The packed type holds the length in bits 0 to 15, the type in bits 16 to 23 and the subtype in
  // bits 24 to 31. The value 0, which an empty cell also gives, stands for a character field of no
  // set length.
  const uint32_t v = packedtype(n);
  if (v == 0) {
    info.type = kCharacter;
    return;
  }
  info.type = static_cast<ffttype>((v >> 16) & 0xFF);
  info.subtype = static_cast<int16_t>((v >> 24) & 0xFF);
  info.length = static_cast<int32_t>(v & 0xFFFF);
  // The largest packed length means "this long or longer", since setfinfo cuts longer ones down to
  // it. The real limit then comes from the type itself.
  if (info.length == kRdefMaxPackedLength) info.length = info.maxfln();
}

uint32_t rdeftype::packedtype(short n) {
  // Every store into a character field asks: a type already known is taken
  // from the shapes without the general item reader.
  const bool known = n < mShapeCap && (mShapes[n].known & kShapeType);
  return static_cast<uint32_t>(known ? mShapes[n].type : getlongitem(n, kRdfType));
}

// Answers -1 when the field is not a character field and 0 when it is one of no set length. A
// field out of range gives -1 too, because getfinfo calls it binary.
int32_t rdeftype::charlength(short n) {
  // A field of a plain definition reads its packed type alone; only a meta
  // definition, a field past the end or a length too long to pack takes
  // the full details.
  if (!ismeta() && n >= 1 && n <= fldcnt()) {
    const uint32_t v = packedtype(n);
    // No type at all is a character field of no set length, as getfinfo reads it.
    if (v == 0) return 0;
    if (static_cast<ffttype>((v >> 16) & 0xFF) != kCharacter) return -1;
    const int32_t length = static_cast<int32_t>(v & 0xFFFF);
    if (length != kRdefMaxPackedLength) return length;
  }
  finfotype info;
  getfinfo(n, info);
  return info.type == kCharacter ? info.length : -1;
}

void rdeftype::setfinfo(short n, const finfotype& info) {
  // A negative length is stored as 0 and one too long to pack as the largest packed length, which
  // getfinfo turns back into the type's own maximum.
  int32_t len = info.length;
  if (len < 0) len = 0;
  if (len > kRdefMaxPackedLength) len = kRdefMaxPackedLength;
  // For example, type 3, subtype 2 and length 10 pack into 0x0203000A.
  const uint32_t v = (static_cast<uint32_t>(info.type) & 0xFF) << 16 |
                     (static_cast<uint32_t>(info.subtype) & 0xFF) << 24 | static_cast<uint32_t>(len);
  setlongitem(n, kRdfType, static_cast<int32_t>(v));
}

void rdeftype::getname(short n, strxxx& name) {
  if (ismeta()) {
    name.clear();
    if (n < 1 || n > fldcnt()) return;
    name.set(this == rdfldef ? "RDF" : "RDI", kCsetNative);
    // Names of meta columns are made up from the column number and not stored. The digits come out
    // last first and are appended backwards: column 12 gives '2', '1' and so the name RDF12.
    char digits[8];
    int len = 0;
    for (int v = n; v > 0; v /= 10) digits[len++] = static_cast<char>('0' + v % 10);
    while (len > 0) name.concat(static_cast<uchar>(digits[--len]), kCsetNative);
    return;
  }
  getcharitem(n, kRdfName, name);
}

void rdeftype::setname(short n, const strxxx& name) {
  if (ismeta() || n < 1 || !mFlds) return;
  forgetshapes();
  str255 nm;
  if (!tonative(name, nm)) return;
  // The index is built from the names as they stand and then has one entry exchanged. Lines that
  // extendflds adds have no name and therefore need no entry.
  ensurenameind();
  if (!extendflds(n)) return;
  // Has to be read before the new name is written: its key is what finds the entry to remove.
  str255 old;
  getcharitem(n, kRdfName, old);
  nameindexchange(n, old, nm);
  fldval v;
  v.setchar(nm, 0);
  mFlds->putcval(n, kRdfName, v);
  changed = 1;
}

// Entries carry the field number behind the key, so removal hits this field alone. CUSTOMER and
// CUSTOMS both have the key CUSTOM and differ just in that number. Without an index nothing is
// done, as a later build reads the names then in force.
void rdeftype::nameindexchange(short n, const strxxx& oldname, const strxxx& newname) {
  forgetnames();
  if (mNameind.isnull()) return;
  fieldnameindex idx(mNameind);
  if (!oldname.empty()) {
    idx.set(oldname.chars(), oldname.len(), n, oldname.cset());
    idx.ramindex::delindex();
  }
  if (!newname.empty()) {
    idx.set(newname.chars(), newname.len(), n, newname.cset());
    idx.ramindex::addindex();
  }
}

void rdeftype::getdesc(short n, strxxx& desc) { getcharitem(n, kRdfDesc, desc); }

void rdeftype::setdesc(short n, const strxxx& desc) { setcharitem(n, kRdfDesc, desc); }

void rdeftype::getdefmode(short n, fdmtype& mode) {
  if (ismeta() || n < 1 || n > fldcnt()) {
    mode = 1;
    return;
  }
  mode = static_cast<fdmtype>(getlongitem(n, kRdfDefmode));
}

void rdeftype::setdefmode(short n, fdmtype mode) { setlongitem(n, kRdfDefmode, mode); }

bool rdeftype::getcolfnxn(const locptype& loc, short n, fldfnxn& ref) {
  str255 name;
  getcharitem(n, kRdfColfnxn, name);
  // The function is kept by name and looked up again at each call, so the answer depends on loc. A
  // missing name or a failed lookup both empty ref.
  if (!name.empty() && tqclientsvc::findname(loc, name, ref, 0)) return true;
  ref.set1(qnil);
  return false;
}

void rdeftype::setcolfnxn(short n, fldfnxn& ref) {
  str255 name;
  if (!ref.isempty1()) dmcGetname(ref, 1, name);
  setcharitem(n, kRdfColfnxn, name);
}

// ---------------------------------------------------------------- parameters

short rdeftype::getparmno(short n, short& flags) {
  flags = 0;
  if (ismeta() || n < 1 || n > fldcnt()) return 0;
  const uint32_t v = static_cast<uint32_t>(getlongitem(n, kRdfParmno));
  // The upper 16 bits are the flags and the lower 15 the number: 0x00010005 is number 5 with flags
  // 1. An empty cell gives number 0, meaning that the field is no parameter.
  flags = static_cast<short>(v >> 16);
  return static_cast<short>(v & 0x7FFF);
}

// The highest automatically given number; those marked manual do not count. Fields start at 1, so
// except 0 leaves none out. mergeflds passes the field it has just copied, whose number still
// comes from the other definition.
short rdeftype::maxparmno(short except) {
  short best = 0;
  const short cnt = fldcnt();
  for (short i = 1; i <= cnt; ++i) {
    if (i == except) continue;
    short f;
    const short t = getparmno(i, f);
    if (!(f & kParmFlagManual) && t > best) best = t;
  }
  return best;
}

void rdeftype::setparmno(short n, short number, short flags) {
  if (!extendflds(n)) return;
  short oldflags;
  const short t = getparmno(n, oldflags);
  if (number == t) return;
  if (number == 0) {
    if (!(oldflags & kParmFlagManual)) {
      mParmfcnt = 0;
      const short cnt = fldcnt();
      for (short i = 1; i <= cnt; ++i) {
        if (i == n) continue;
        short fi;
        const short ti = getparmno(i, fi);
        // Taking a number away closes the gap: with parameters 1, 2 and 3, removing 2 turns 3 into
        // 2. The nested call cannot reach this branch again, because ti is above t, t is at least
        // 1 here, and so the number passed is at least 1.
        if (ti > t && !(fi & kParmFlagManual)) setparmno(i, static_cast<short>(ti - 1), fi);
        mParmfcnt = i;
      }
    }
  } else if (number < 0) {
    // A negative number asks for an automatic one: the field keeps the number it has, or gets the
    // next after the highest automatic one, so 5 when that is 4.
    number = t > 0 ? t : static_cast<short>(maxparmno(0) + 1);
  }
  if (number > 0 && mParmfcnt < n) mParmfcnt = n;
  const uint32_t v = (static_cast<uint32_t>(static_cast<uint16_t>(flags)) << 16) |
                     (static_cast<uint32_t>(number) & 0x7FFF);
  setlongitem(n, kRdfParmno, static_cast<int32_t>(v));
}

// Sets mParmfcnt from the lines: the number of the last field that is a parameter, not how many
// there are. With parameters on fields 2 and 5 it becomes 5. Manual ones count here.
void rdeftype::checkparmfcnt() {
  mParmfcnt = 0;
  const short cnt = fldcnt();
  for (short i = 1; i <= cnt; ++i) {
    short f;
    if (getparmno(i, f) > 0) mParmfcnt = i;
  }
}

// ---------------------------------------------------------------- calculations

void rdeftype::getsrchcalc(short n, short& kind, uchar*& tokens, int32_t& length, hptrlock& lock) {
  // All results are reset first, so a field without a search calculation, or one out of range,
  // answers kind 16, no tokens and length 0, and the lock keeps no block from an earlier call.
  kind = 16;
  tokens = nullptr;
  length = 0;
  lock.han = handle();
  fldval* p = fldcell(n, kRdfSrchcalc, 0);
  if (!p || p->gettype() != fftCalculation) return;
  p->getcalc(kind, tokens, length, lock);
  if (length <= 0) {
    tokens = nullptr;
    length = 0;
  }
}

void rdeftype::setsrchcalc(short n, const uchar* tokens, int32_t length, short kind) {
  fldval v;
  v.setcalc(kind, tokens, length);
  setvalitem(n, kRdfSrchcalc, v);
}

void rdeftype::getinitval(short n, fldval& value) {
  finfotype fi;
  getfinfo(n, fi);
  // A field reference has no initial value: the getters answer an empty one and setinitval ignores
  // the call. A cell that holds no calculation gives the same empty calculation, so callers need
  // not tell these cases apart.
  if (ismeta() || n < 1 || n > fldcnt() || fi.type == kFieldreference) {
    value.setempty(fftCalculation, 0);
    return;
  }
  mFlds->getcval(n, kRdfInitval, kAsStoredType, kAsStoredSubtype, value);
  if (value.gettype() != fftCalculation) {
    value.setempty(fftCalculation, 0);
    return;
  }
  value.makemine1();
}

void rdeftype::getinitval(short n, short& kind, uchar*& tokens, int32_t& length, hptrlock& lock) {
  kind = 16;
  tokens = nullptr;
  length = 0;
  lock.han = handle();
  finfotype fi;
  getfinfo(n, fi);
  if (fi.type == kFieldreference) return;
  fldval* p = fldcell(n, kRdfInitval, 0);
  if (!p || p->gettype() != fftCalculation) return;
  p->getcalc(kind, tokens, length, lock);
  if (length <= 0) {
    tokens = nullptr;
    length = 0;
  }
}

void rdeftype::setinitval(short n, const uchar* tokens, int32_t length, short kind) {
  finfotype fi;
  getfinfo(n, fi);
  // Goes by the type the field has at this moment, so when both are being set, the type has to
  // come first.
  if (fi.type == kFieldreference) return;
  fldval v;
  v.setcalc(kind, tokens, length);
  setvalitem(n, kRdfInitval, v);
}

// ---------------------------------------------------------------- other items

void rdeftype::getclass(short n, strxxx& name, uchar flag) {
  // With flag 0, a name holding two backslashes in a row is answered as empty; any other flag
  // gives the text as stored.
  getcharitem(n, kRdfClass, name);
  if (flag == 0 && name.pos("\\\\", 2, name.cset()) > 0) name.clear();
}

void rdeftype::setclass(short n, const strxxx& name) { setcharitem(n, kRdfClass, name); }

int32_t rdeftype::gettableflags(short n) { return getlongitem(n, kRdfTableflags); }

void rdeftype::settableflags(short n, int32_t flags) { setlongitem(n, kRdfTableflags, flags); }

void rdeftype::getservercolumnname(short n, strxxx& name) { getcharitem(n, kRdfServercol, name); }

void rdeftype::setservercolumnname(short n, const strxxx& name) { setcharitem(n, kRdfServercol, name); }

bool rdeftype::hasfieldaccessmask(short n) {
  finfotype fi;
  getfinfo(n, fi);
  // A range test on the type numbers, so it rests on their order: a type numbered between these
  // two would get an access mask as well.
  return fi.type >= kCharacter && fi.type <= kInteger;
}

int32_t rdeftype::getfieldaccessmask(short n) {
  if (ismeta() || n < 1 || n > fldcnt() || !hasfieldaccessmask(n)) return 0;
  // The mask is stored inverted so that an untouched cell, which reads as 0, means all bits set.
  // Mask 5 is stored as -6 and comes back as 5. A type without a mask answers 0 instead.
  return ~getlongitem(n, kRdfAccess);
}

void rdeftype::setfieldaccessmask(short n, int32_t mask) { setlongitem(n, kRdfAccess, ~mask); }

void rdeftype::getuserinfo(short n, fldval& value) {
  if (ismeta() || n < 1 || n > fldcnt()) {
    value = qnil;
    return;
  }
  mFlds->getcval(n, kRdfUserinfo, kAsStoredType, kAsStoredSubtype, value);
  value.makemine1();
}

void rdeftype::setuserinfo(short n, fldval& value) {
  if (n < 1) return;
  fldval copy;
  copy = value;
  copy.makemine1();
  setvalitem(n, kRdfUserinfo, copy);
}

void rdeftype::getcharitem(short n, short col, strxxx& text) {
  if (ismeta() || n < 1 || n > fldcnt() || col < 1 || col > kRdfColumns) {
    text.clear();
    return;
  }
  // The line buffer's own value: names are read on every lookup, so no copy.
  fldval* v = nullptr;
  mFlds->getcvalp(n, col, v, 0);
  if (!v || v->getkind() <= fvNull) {
    text.clear();
    return;
  }
  v->getchar(text, 0);
}

void rdeftype::setcharitem(short n, short col, const strxxx& text) {
  if (col == kRdfName) {
    // Names go through setname, which keeps the name index current.
    setname(n, text);
    return;
  }
  if (col < 1 || col > kRdfColumns) return;
  str255 t(text);
  fldval v;
  v.setchar(t, 0);
  setvalitem(n, col, v);
}

// ---------------------------------------------------------------- field lines

bool rdeftype::isempty(short n) {
  if (n < 1 || n > fldcnt()) return true;
  if (ismeta()) return true;
  // The name alone decides. A line with a type but no name still counts as empty, and mergeflds
  // will use it as a free place.
  fldval v;
  mFlds->getcval(n, kRdfName, kAsStoredType, kAsStoredSubtype, v);
  return v.getkind() <= fvNull || v.getbinlen() == 0;
}

void rdeftype::clear(short n) {
  if (ismeta() || n < 1 || n > fldcnt()) return;
  // Both calls need the line as it is: the first reads its parameter number to move the later ones
  // down, the second its old name to take the entry out of the name index.
  setparmno(n, 0, 0);
  setname(n, str255());
  forgetshapes();
  // Empties the line buffer first, so that a change still waiting there is not written into the
  // line after it has been cleared.
  mFlds->setcrbline(-1);
  mFlds->clrline(n);
  changed = 1;
}

void rdeftype::deleet(short n) {
  if (ismeta() || n < 1 || n > fldcnt()) return;
  setparmno(n, 0, 0);
  setname(n, str255());
  forgetshapes();
  mFlds->setcrbline(-1);
  mFlds->delline(n);
  // Later fields have moved down by one line, and their entries follow: deleting field 3 of 5
  // turns 4 and 5 into 3 and 4. The entry of field n must be gone by now, which setname saw to, or
  // the field moving into its place would share its number.
  if (!mNameind.isnull()) {
    fieldnameindex idx(mNameind);
    idx.incitemno(n + 1, kLastRenumbered, -1);
  }
  changed = 1;
}

void rdeftype::copyfld(short n, rdeftype* other, short m) {
  if (ismeta() || n < 1) return;
  // Copying from a field that does not exist empties the target instead of leaving it alone.
  if (!other || m < 1 || m > other->fldcnt()) {
    clear(n);
    return;
  }
  // The old name is taken before the line is overwritten, to find its index entry afterwards. The
  // whole line is copied, including a parameter number that belongs to the other definition's
  // numbering; mergeflds gives a new one after this call.
  str255 oldname, newname;
  getcharitem(n, kRdfName, oldname);
  forgetshapes();
  if (!extendflds(n)) return;
  if (other->ismeta()) {
    // The lines of the meta definitions are empty.
    mFlds->setcrbline(-1);
    mFlds->clrline(n);
  } else {
    mFlds->copyline(n, other->mFlds, m);
    // The copied record reaches the line when the buffer is emptied after
    // the row buffer was marked changed.
    mFlds->lstcrb()->setaltered(1);
    mFlds->setcrbline(-1);
  }
  getcharitem(n, kRdfName, newname);
  // An unchanged name keeps its index entry, since the field number is the same too. The
  // comparison respects case.
  if (oldname.len() != newname.len() || oldname.compare(newname, 0) != 0 || oldname.cset() != newname.cset())
    nameindexchange(n, oldname, newname);
  changed = 1;
}

void rdeftype::reorderflds(short count, const short* map) {
  if (ismeta() || !mFlds) return;
  short err = 0;
  lsttype* l = newfieldlist(rdfldef, err);
  if (!l) merror();
  if (count > 0 && l->setfinalline(count, 0) != 0) {
    delete l;
    merror();
  }
  const short old = fldcnt();
  for (short i = 1; i <= count; ++i) {
    // The map counts from 1 and gives the old field for each new place. With count 3 and entries
    // 2, 0, 1, the first field is the old second, the second is empty and the third is the old
    // first. Old fields that the map does not mention are dropped, and a null map leaves all
    // places empty.
    const short j = map ? map[i] : 0;
    if (j < 1 || j > old) continue;
    l->copyline(i, mFlds, j);
    l->lstcrb()->setaltered(1);
    l->setcrbline(-1);
  }
  // The old list is given up here, once the new one is complete, so running out of memory earlier
  // leaves the fields untouched.
  forgetshapes();
  delete mFlds;
  mFlds = l;
  mNameind.alloc(0);
  changed = 1;
}

// ---------------------------------------------------------------- names

void rdeftype::ensurenameind() {
  if (mNameind.isnull()) buildnameind();
}

void rdeftype::buildnameind() {
  forgetnames();
  // The index is part of the stored form, so building it counts as a change even though no field
  // differs.
  changed = 1;
  ramindex::inithan(mNameind, fieldnameindex::kKind);
  fieldnameindex idx(mNameind);
  const short cnt = fldcnt();
  str255 nm;
  for (short i = 1; i <= cnt; ++i) {
    getname(i, nm);
    // Fields without a name get no entry, so the index may hold fewer entries than there are
    // fields.
    if (nm.empty()) continue;
    idx.set(nm.chars(), nm.len(), i, nm.cset());
    idx.ramindex::addindex();
  }
}

bool rdeftype::findname(const strxxx& name, short& n, uchar ignorecase) {
  if (name.empty()) return false;
  ensurenameind();
  bool found = false;
  // The return value says whether the cache could answer at all; the answer itself is in found. On
  // false the index lookup below does the work and checks the full names in the field lines.
  if (cachedfindname(name, n, ignorecase, found)) return found;
  fieldnameindex idx(mNameind);
  return idx.findindex(name, this, n, ignorecase);
}

// The answers of the name index's own lookup, without reading a field line:
// for every entry of the index (key, field) whose field has a name, the
// entry under the upper-cased name. The index lookup takes the entries of
// the sought name's key in ascending field order and answers the first
// whose full name compares equal; a name that compares equal (in the native
// set, with or without case) has the same upper-cased text, so its entries
// are all in one bucket, kept in the index's order.
struct rdeftype::namecache {
  // The key is kept as the index holds it and compared again at lookup. An entry whose key does
  // not belong to its field's name is thus passed over, as the search by key would do.
  struct hit {
    short field;
    uchar key[fieldnameindex::kKeylen];
  };
  // The is_transparent marks here and in std::equal_to<> let find take a string_view, so a lookup
  // need not build a std::string. Both are needed; without either one that call would not compile.
  struct texthash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<hit>, texthash, std::equal_to<>> byupper;
  std::vector<std::string> names;  // the native name of field n at n
  short count = 0;                 // the field count the cache was built for
  bool usable = true;              // false: a name outside the native set
};

void rdeftype::forgetnames() {
  delete mNames;
  mNames = nullptr;
}

namespace {
// The text upper-cased in the native set (the table name comparison
// ignoring case uses) into out.
void uppernative(const uchar* p, std::size_t n, char* out) {
  const uchar* up = csetclass::getarray(1, 1);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(up[p[i]]);
}
}  // namespace

bool rdeftype::cachedfindname(const strxxx& name, short& n, uchar ignorecase, bool& found) {
  if (name.cset() != kCsetNative || mNameind.isnull()) return false;
  const short count = fldcnt();
  // Lines can be added without any name changing, which leaves the cache alive but its count out
  // of date. It is then built anew.
  if (mNames && mNames->count != count) forgetnames();
  if (!mNames) {
    auto* c = new (std::nothrow) namecache;
    if (!c) return false;
    c->count = count;
    c->names.resize(static_cast<std::size_t>(count) + 1);
    // Marks fields whose name has been read, so that several entries for one field cost one
    // reading of its line.
    std::vector<uchar> read(static_cast<std::size_t>(count) + 1, 0);
    fieldnameindex idx(mNameind);
    // The entries follow the 8 header bytes and take 10 bytes each, 6 of key and 4 of field
    // number, so the third starts at offset 28.
    const uchar* entry = mNameind.data() + 8;
    str255 full;
    for (int32_t i = 0; i < idx.count() && c->usable; ++i, entry += idx.entrysize()) {
      const int32_t field = idx.getitemno(entry);
      if (field < 1 || field > count) continue;
      std::string& text = c->names[static_cast<std::size_t>(field)];
      if (!read[static_cast<std::size_t>(field)]) {
        read[static_cast<std::size_t>(field)] = 1;
        getname(static_cast<short>(field), full);
        // The upper-case table is for native characters, so one name in another set rules out the
        // cache. It is still kept with usable false, and later lookups go straight to the index
        // without trying to build it again.
        if (!full.empty() && full.cset() != kCsetNative) c->usable = false;
        text.assign(reinterpret_cast<const char*>(full.chars()), static_cast<std::size_t>(full.len()));
      }
      if (text.empty()) continue;
      namecache::hit h{static_cast<short>(field), {}};
      std::memcpy(h.key, entry, sizeof h.key);
      std::string upper(text.size(), '\0');
      uppernative(reinterpret_cast<const uchar*>(text.data()), text.size(), upper.data());
      // Appending while walking the index keeps its order within the bucket: for equal keys the
      // lowest field number comes first, and the lookup takes the first that fits.
      c->byupper[upper].push_back(h);
    }
    mNames = c;
  }
  if (!mNames->usable) return false;
  uchar key[fieldnameindex::kKeylen];
  ramindexchar::setchars(name.chars(), name.len(), key, fieldnameindex::kKeylen, 1);
  n = 0;
  found = false;
  char upper[256];
  const auto len = static_cast<std::size_t>(name.len());
  uppernative(name.chars(), len, upper);
  auto it = mNames->byupper.find(std::string_view(upper, len));
  if (it == mNames->byupper.end()) return true;
  const std::string_view sought(reinterpret_cast<const char*>(name.chars()), static_cast<std::size_t>(name.len()));
  for (const namecache::hit& h : it->second) {
    if (std::memcmp(h.key, key, sizeof key) != 0) continue;
    // If field 2 is TOTAL and field 5 is Total, both are in the bucket TOTAL. Looking for Total
    // with case respected passes over 2 and answers 5; ignoring case answers 2.
    if (!ignorecase && mNames->names[static_cast<std::size_t>(h.field)] != sought) continue;
    n = h.field;
    found = true;
    break;
  }
  return true;
}

bool rdeftype::nextname(const strxxx& name, short& pos, uchar ignorecase, uchar exact) {
  const short cnt = fldcnt();
  // An empty name that need not match exactly fits any field, so this just steps to the next line,
  // named or not, and ends with pos 0.
  if (!exact && name.empty()) {
    pos = (pos < 0 || pos + 1 > cnt) ? 0 : static_cast<short>(pos + 1);
    return pos != 0;
  }
  const short f = name.len();
  str255 nm, cut;
  // Starts behind pos. The test for i >= 1 also ends the loop when the number behind the last
  // possible short wraps to a negative one.
  for (short i = static_cast<short>(pos < 0 ? 1 : pos + 1); i >= 1 && i <= cnt; ++i) {
    getname(i, nm);
    const short g = nm.len();
    if (g == 0) continue;
    // Without exact a name matches by its beginning, so Cust finds Customer; with exact the
    // lengths must agree as well.
    if (g == f || (!exact && f < g)) {
      cut.copy(nm, 1, f);
      if (cut.compare(name, ignorecase) == 0) {
        pos = i;
        return true;
      }
    }
  }
  pos = 0;
  return false;
}

// ---------------------------------------------------------------- indexes

bool rdeftype::setupinds(short n) {
  if (ismeta() || n < 1) return false;
  if (!mInds) {
    short err = 0;
    // The index list is made when the first index is written, so definitions without indexes carry
    // none and the getters go by indcnt.
    lsttype* l = new lsttype(listVariable, rdildef, 0, 0, err);
    if (err) {
      delete l;
      return false;
    }
    mInds = l;
  }
  if (n <= mInds->linecnt()) return true;
  return mInds->setfinalline(n, 0) == 0;
}

void rdeftype::getxindex(short n, xindexinfo& info) {
  // A missing or empty index answers with the initial state. Callers recognise it by a level count
  // of 0.
  info = xindexinfo();
  if (n < 1 || n > indcnt()) return;
  fldval v;
  mInds->getcval(n, kRdiDef, kAsStoredType, kAsStoredSubtype, v);
  if (v.getkind() <= fvNull) return;
  info = xindexinfo(v);
}

void rdeftype::setxindex(short n, const xindexinfo& info) {
  if (!setupinds(n)) return;
  fldval v;
  info.setfval(v);
  mInds->putcval(n, kRdiDef, v);
  changed = 1;
}

void rdeftype::getindname(short n, strxxx& name) {
  name.clear();
  if (n < 1 || n > indcnt()) return;
  fldval v;
  mInds->getcval(n, kRdiName, kAsStoredType, kAsStoredSubtype, v);
  if (v.getkind() > fvNull) v.getchar(name, 0);
}

void rdeftype::setindname(short n, const strxxx& name) {
  if (!setupinds(n)) return;
  str255 t(name);
  fldval v;
  v.setchar(t, 0);
  mInds->putcval(n, kRdiName, v);
  changed = 1;
}

void rdeftype::getinddesc(short n, strxxx& desc) {
  desc.clear();
  if (n < 1 || n > indcnt()) return;
  fldval v;
  mInds->getcval(n, kRdiDesc, kAsStoredType, kAsStoredSubtype, v);
  if (v.getkind() > fvNull) v.getchar(desc, 0);
}

void rdeftype::setinddesc(short n, const strxxx& desc) {
  if (!setupinds(n)) return;
  str255 t(desc);
  fldval v;
  v.setchar(t, 0);
  mInds->putcval(n, kRdiDesc, v);
  changed = 1;
}

uchar rdeftype::getindunique(short n) {
  xindexinfo x;
  getxindex(n, x);
  return x.levels == 0 ? 0 : x.unique;
}

void rdeftype::setindunique(short n, uchar flag) {
  xindexinfo x;
  getxindex(n, x);
  x.unique = flag;
  // An index without levels counts as absent, and getindunique would answer 0 for it whatever the
  // flag. One level makes the flag readable.
  if (x.levels == 0) x.levels = 1;
  setxindex(n, x);
}

short rdeftype::getindlev(short n) {
  xindexinfo x;
  getxindex(n, x);
  return x.levels;
}

void rdeftype::getind(short n, short& field, short& length, short& start, uchar& unique, uchar& upper,
                      uchar& nonull) {
  xindexinfo x;
  getxindex(n, x);
  unique = x.levels == 0 ? 0 : x.unique;
  getindlev(n, 1, field, length, start, upper, nonull);
}

void rdeftype::getindlev(short n, short k, short& field, short& length, short& start, uchar& upper,
                         uchar& nonull) {
  field = length = start = 0;
  upper = nonull = 0;
  xindexinfo x;
  getxindex(n, x);
  if (k < 1 || k > x.levels) return;
  const xindexinfo::level& l = x.lev[k - 1];
  field = x.getfield(k);
  length = l.length;
  start = l.start;
  upper = l.upper;
  nonull = l.nonull;
}

// Just the first level counts: an index that has the field at a later level is passed over. The
// lowest index number wins.
short rdeftype::getindforxn(short field) {
  const short cnt = indcnt();
  for (short i = 1; i <= cnt; ++i) {
    xindexinfo x;
    getxindex(i, x);
    if (x.levels > 0 && x.getfield(1) == field) return i;
  }
  return 0;
}

// Replaces the whole index by one of a single level, so further levels it had are lost. setindlev
// changes one level and keeps the others.
void rdeftype::setind(short n, short field, short length, short start, uchar unique, uchar upper, uchar nonull) {
  xindexinfo x;
  x.unique = unique;
  x.levels = 1;
  x.setlevel(1, field, length, start, upper, nonull);
  setxindex(n, x);
}

void rdeftype::setindlev(short n, short k, short field, short length, short start, uchar upper, uchar nonull) {
  if (k < 1 || k > kRdefMaxLevels) return;
  xindexinfo x;
  getxindex(n, x);
  x.setlevel(k, field, length, start, upper, nonull);
  // Setting level 3 of an index with one level makes it three levels long, with nothing set for
  // level 2. getind passes over a level whose field number is not positive.
  if (x.levels < k) x.levels = static_cast<uchar>(k);
  setxindex(n, x);
}

void rdeftype::addindlev(short n, short field, short length, short start, uchar upper, uchar nonull) {
  xindexinfo x;
  getxindex(n, x);
  if (x.levels >= kRdefMaxLevels) return;
  ++x.levels;
  x.setlevel(x.levels, field, length, start, upper, nonull);
  setxindex(n, x);
}

void rdeftype::delindlev(short n, short k) {
  xindexinfo x;
  getxindex(n, x);
  if (k < 1 || k > x.levels) return;
  // Later levels move up: removing level 2 of 3 puts the third in its place. The last one is then
  // reset, so addindlev or setindlev will not meet old contents there.
  for (short i = k; i < x.levels; ++i) x.lev[i - 1] = x.lev[i];
  x.lev[x.levels - 1] = xindexinfo::level{};
  --x.levels;
  setxindex(n, x);
}

void rdeftype::deleetind(short n) {
  if (n < 1 || n > indcnt()) return;
  // Removes the line, so later indexes move down by one number. clearind empties the definition
  // instead and lets the others keep their numbers.
  mInds->setcrbline(-1);
  mInds->delline(n);
  changed = 1;
}

void rdeftype::clearind(short n) { setxindex(n, xindexinfo()); }

bool rdeftype::isindempty(short n) {
  if (n < 1 || n > indcnt()) return true;
  return getindlev(n) == 0;
}

void rdeftype::getind(short n, uchar& unique, cdeftype& cdef) {
  cdef.clearitems();
  cdef.setmaxkeylen(cdeftype::kMaxKeyIndex);
  unique = 0;
  // For a missing index the compare definition stays empty, without even the sequence number added
  // at the end.
  if (n < 1 || n > indcnt()) return;
  xindexinfo x;
  getxindex(n, x);
  unique = x.unique;
  for (short k = 1; k <= x.levels; ++k) {
    const short field = x.getfield(k);
    if (field <= 0) continue;
    const xindexinfo::level& l = x.lev[k - 1];
    finfotype fi;
    getfinfo(field, fi);
    cdef.additem(nullptr, field, fi, l.length, l.start, l.upper, 0, l.nonull);
  }
  // The record's sequence number makes every key unique. A compare
  // definition holds nine items, so an index of nine levels has no room for
  // it (additem answers 0 and adds nothing).
  cdef.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
  finfotype seq;
  seq.type = kSequence;
  seq.subtype = 0;
  seq.length = 0;
  cdef.additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
}

// ---------------------------------------------------------------- connections

namespace {
// The offset of the name in a connections block, -1 when absent.
int32_t findconn(const handle& h, const str255& nm) {
  if (h.isnull()) return -1;
  const uchar* b = h.data();
  const int32_t used = h.used();
  // Behind the 4 leading bytes each name is a length byte and its characters: AB takes offsets 4
  // to 6 and the next name starts at 7. A length of 0, or one that runs past the used bytes, ends
  // the walk. Names are compared byte by byte, so case matters.
  int32_t pos = kConnHead;
  while (pos < used) {
    const int32_t len = b[pos];
    if (len == 0 || pos + 1 + len > used) break;
    if (len == nm.len() && std::memcmp(b + pos + 1, nm.chars(), static_cast<std::size_t>(len)) == 0) return pos;
    pos += 1 + len;
  }
  return -1;
}

// The offset where the names end (the used length, or a zero length byte).
int32_t connend(const handle& h) {
  const uchar* b = h.data();
  const int32_t used = h.used();
  int32_t pos = kConnHead;
  while (pos < used) {
    const int32_t len = b[pos];
    if (len == 0 || pos + 1 + len > used) break;
    pos += 1 + len;
  }
  return pos;
}
}  // namespace

void rdeftype::setconnection(const strxxx& name, uchar add) {
  if (name.empty()) return;
  str255 nm;
  if (!tonative(name, nm)) return;
  const int32_t at = findconn(mConns, nm);
  if (at >= 0) {
    if (!add) {
      uchar* b = mConns.data();
      const int32_t used = mConns.used();
      const int32_t len = 1 + b[at];
      // Closes the gap, since the walk in findconn would take a zero length byte left in the
      // middle for the end.
      std::memmove(b + at, b + at + len, static_cast<std::size_t>(used - at - len));
      mConns.setused(used - len);
      // Once the last name is gone the block is freed too, so no bytes are stored for a definition
      // without connections.
      if (mConns.used() <= kConnHead) mConns.alloc(0);
    }
    changed = 1;
    return;
  }
  if (!add) return;
  if (mConns.isnull()) {
    // The zero-filled block supplies the 4 leading zero bytes; the names start right behind them.
    if (!mConns.calloc(nm.len() + 1 + kConnRoom)) merror();
    mConns.setused(kConnHead);
  }
  const int32_t end = connend(mConns);
  const int32_t need = end + 1 + nm.len();
  if (mConns.size() < need && !mConns.alloc(need + kConnGrow)) merror();
  uchar* b = mConns.data();
  b[end] = nm.len();
  std::memcpy(b + end + 1, nm.chars(), nm.len());
  mConns.setused(need);
  changed = 1;
}

bool rdeftype::isconnected(const strxxx& name) {
  if (name.empty()) return false;
  str255 nm;
  if (!tonative(name, nm)) return false;
  return findconn(mConns, nm) >= 0;
}

// Start with pos 0; it counts the names already given and returns to 0 at the end. Each call walks
// from the front, so removing the name just given moves the next one into its place, and the
// following call would skip it.
bool rdeftype::nextconnection(short& pos, strxxx& name) {
  if (mConns.isnull() || pos < 0) {
    pos = 0;
    return false;
  }
  const uchar* b = mConns.data();
  const int32_t used = mConns.used();
  int32_t off = kConnHead;
  for (short k = 0;; ++k) {
    if (off >= used) break;
    const int32_t len = b[off];
    if (len == 0 || off + 1 + len > used) break;
    if (k == pos) {
      name.set(b + off + 1, static_cast<short>(len), kCsetNative);
      ++pos;
      return true;
    }
    off += 1 + len;
  }
  pos = 0;
  return false;
}

// ---------------------------------------------------------------- merging

bool rdeftype::mergeflds(rdeftype* other, linktabtype& linktab, uchar rename, uchar ignorecase, uchar replace) {
  if (!other || ismeta()) return false;
  bool result = false;
  short s = 0;
  const short cnt = other->fldcnt();
  str255 nm, cand, newname;
  for (short j = 1; j <= cnt; ++j) {
    if (other->isempty(j)) continue;
    other->getname(j, nm);
    short p = 0;
    if (!findname(nm, p, ignorecase)) p = 0;
    bool renamed = false;
    if (p && rename) {
      short len = nm.len();
      for (short k = 1; k <= 999; ++k) {
        // The name may grow by one character for each digit: Name becomes Name1 and, from 10 on,
        // Name10. At 255 characters it can grow no further and loses characters instead, so a
        // full-length name keeps its first 254 and gets the digit 1.
        if ((k == 1 || k == 10 || k == 100) && len < 255) ++len;
        char digits[4];
        const int nd = k < 10 ? 1 : k < 100 ? 2 : 3;
        for (int d = nd - 1, v = k; d >= 0; --d, v /= 10) digits[d] = static_cast<char>('0' + v % 10);
        cand.copy(nm, 1, static_cast<short>(len - nd));
        if (len - nd <= 0) cand.clear();
        cand.concat(digits, static_cast<short>(nd), cand.cset());
        short q = 0;
        if (!findname(cand, q, ignorecase)) {
          // Zero sends the field on to the part that adds a new one. If all 999 names are taken, p
          // keeps the field already here and the link leads to that one.
          p = 0;
          newname = cand;
          renamed = true;
          break;
        }
      }
      result = true;
    } else if (p && replace) {
      copyfld(p, other, j);
      result = true;
    }
    if (p == 0) {
      // s moves forward only, as the places behind it are already filled. isempty answers true
      // past the last field, so when no gap is left the field goes to the end and copyfld extends
      // the list.
      ++s;
      while (s <= kRdefMaxFields && !isempty(s)) ++s;
      if (s <= kRdefMaxFields) {
        p = s;
        // The line arrives with the other definition's name and parameter number. Both are put
        // right afterwards: the name if a new one was chosen, the number by appending it behind
        // the automatic ones here.
        copyfld(p, other, j);
        if (renamed) setname(p, newname);
        str255 added;
        getname(p, added);
        linktab.addNewVar(added, p);
        short of;
        if (other->getparmno(j, of) > 0 && !(of & kParmFlagManual))
          setparmno(p, static_cast<short>(maxparmno(p) + 1), of);
      }
      result = true;
    }
    // Tells for source field j which field stands for it here: the new one, or the one of the same
    // name. It is 0 when there was no room left.
    linktab.set(j, p);
  }
  return result;
}

void rdeftype::removeunused(linktabtype& linktab, uchar compact, uchar& outchanged, uchar& renumbered) {
  outchanged = 0;
  renumbered = 0;
  if (ismeta()) return;
  const short cnt = fldcnt();
  // A link of 0 means that nothing uses the field. Empty fields are set to 0 as well, so the
  // compacting below removes them together with the unused ones.
  for (short n = cnt; n >= 1; --n) {
    if (isempty(n)) {
      linktab.set(n, 0);
    } else if (linktab.get(n) == 0) {
      clear(n);
      outchanged = 1;
    }
  }
  if (!(outchanged && compact)) return;
  // The fields kept are numbered without gaps: of 4 fields with 1 and 4 in use, 1 stays 1 and 4
  // becomes 2. The links must be written before the deleting, which goes by the fields whose link
  // is 0.
  int32_t k = 0;
  for (short n = 1; n <= cnt; ++n)
    if (linktab.get(n) > 0) linktab.set(n, ++k);
  linktab.clearrange(cnt + 1, kRdefMaxFields);
  // From the last to the first, since each deletion moves later fields down; those still to be
  // visited keep their numbers.
  for (short n = cnt; n >= 1; --n)
    if (linktab.get(n) == 0) deleet(n);
  renumbered = 1;
  linktab.setmode(1);
}

// ---------------------------------------------------------------- stored form

int32_t rdeftype::getdisklen() {
  // Must count the same parts under the same conditions as todisk, because it tells how large that
  // buffer has to be. The sum is kept in 64 bits so that a total beyond 32 bits is noticed and not
  // wrapped.
  int64_t n = kRdefHeaderLen;
  const short cnt = fldcnt();
  if (cnt > 0) n += mFlds->getdisklen(1);
  if (mInds && mInds->linecnt() > 0) n += mInds->getdisklen(1);
  if (!mConns.isnull()) n += mConns.used();
  if (!mNameind.isnull() && cnt > 0) n += mNameind.used();
  if (n > INT32_MAX) gerror(kErrNoMemory);
  return static_cast<int32_t>(n);
}

void rdeftype::todisk(uchar* buf) {
  const short cnt = fldcnt();
  const int32_t fl = cnt > 0 ? mFlds->getdisklen(1) : 0;
  const int32_t il = mInds && mInds->linecnt() > 0 ? mInds->getdisklen(1) : 0;
  const int32_t cl = mConns.isnull() ? 0 : mConns.used();
  const int32_t nl = !mNameind.isnull() && cnt > 0 ? mNameind.used() : 0;
  // The parts follow each other without gaps: fields, indexes, connections, name index. An empty
  // part shows as two equal offsets. With 100 bytes of fields, no indexes, 30 of connections and
  // 28 of names behind a header of length h, the offsets are h + 100, h + 100 and h + 130, and the
  // total is h + 158.
  const int32_t indoff = kRdefHeaderLen + fl;
  const int32_t connoff = indoff + il;
  const int32_t nameoff = connoff + cl;
  const int32_t total = nameoff + nl;
  buf[0] = kFormTag;
  buf[1] = 0;
  ctoxshortC(kRdefHeaderLen, buf + 2);
  ctoxlongC(indoff, buf + 4);
  ctoxlongC(connoff, buf + 8);
  ctoxlongC(total, buf + 12);
  ctoxshortC(mParmfcnt, buf + 16);
  ctoxlongC(nameoff, buf + 18);
  ctoxlongC(accessmask, buf + 22);
  if (fl > 0) mFlds->todisk(buf + kRdefHeaderLen, 1);
  if (il > 0) mInds->todisk(buf + indoff, 1);
  if (cl > 0) std::memcpy(buf + connoff, mConns.data(), static_cast<std::size_t>(cl));
  if (nl > 0) std::memcpy(buf + nameoff, mNameind.data(), static_cast<std::size_t>(nl));
}

namespace {
// A list read from the stored bytes of a field or index list, or null (err
// set) when the bytes are damaged. Only what this definition writes is
// accepted: a variable list that is no row, with no more lines than 16-bit
// numbers reach.
lsttype* readlist(const uchar* p, int32_t n, rdeftype* def, short& err) {
  err = 0;
  // The unique_ptr frees the list on each refusal; release hands it to the caller just when all
  // checks have passed.
  std::unique_ptr<lsttype> l(new lsttype(nullptr, p, n, err, 0, nullptr, kListTrustNone));
  if (err == 0 && (l->getltyp() != listVariable || l->isrow() || l->linecnt() > kMaxStoredLines)) err = 1;
  if (err == 0) err = l->changerdef(def, 0, 0, 1);
  if (err) return nullptr;
  return l.release();
}

// True when a name-index block holds its entries in ascending order and
// names only fields 1..count.
bool nameindexsound(const handle& h, short count) {
  // Reads as many entries as the count says, so hanok must first have found that they fit in the
  // block. fromdisk keeps that order.
  const int32_t s = fieldnameindex::kKeylen + 4;
  const int32_t n = xlongat(h.data());
  const uchar* e = h.data() + 8;
  for (int32_t i = 0; i < n; ++i, e += s) {
    const int32_t item = xlongat(e + fieldnameindex::kKeylen);
    if (item < 1 || item > count) return false;
    // Comparing all 10 bytes at once gives key order and then field order, because the field
    // number is stored high byte first. Equal neighbours are refused as well. The binary search in
    // the index relies on this order.
    if (i > 0 && std::memcmp(e - s, e, static_cast<std::size_t>(s)) >= 0) return false;
  }
  return true;
}
}  // namespace

short rdeftype::fromdisk(const uchar* data, int32_t length) {
  if (!data || length <= 3) {
    report(1, length);
    return kErrRdefDamaged;
  }
  if (data[0] != kFormTag) {
    report(2, data[0]);
    return kErrRdefDamaged;
  }
  const int32_t h = xwordat(data + 2);
  // Every header field read must lie inside the bytes given.
  if (h > length) {
    report(3, 0);
    return kErrRdefDamaged;
  }
  // The header length tells which header fields are there; one that ends early gives defaults.
  // With 18 bytes the parameter count is the last one read, the name index counts as absent and
  // the access mask comes from the byte at offset 1.
  const int32_t indoff = h > 7 ? xlongat(data + 4) : 0;
  const int32_t connoff = h > 11 ? xlongat(data + 8) : 0;
  const int32_t total = h > 15 ? xlongat(data + 12) : 0;
  const short parmfcnt = h > 17 ? static_cast<short>(xwordat(data + 16)) : 0;
  int32_t nameoff = h > 21 ? xlongat(data + 18) : 0;
  const int32_t mask = h > 25 ? xlongat(data + 22) : (h < 26 ? data[1] : 0);
  if (nameoff == 0) nameoff = total;
  // The parts lie in order, without overlapping, inside the bytes given.
  if (indoff < h || connoff < indoff || nameoff < connoff || total < nameoff || total > length) {
    report(3, 0);
    return kErrRdefDamaged;
  }
  const int32_t fl = indoff - h;
  const int32_t il = connoff - indoff;
  const int32_t cl = nameoff - connoff;
  const int32_t nl = total - nameoff;
  short err = 0;
  // Without field bytes mFlds is left alone, and fill then supplies the empty list.
  if (fl > 0) {
    lsttype* l = readlist(data + h, fl, rdfldef, err);
    if (!l) {
      if (err == kErrRdefDamaged) report(3, 0);
      return err;
    }
    forgetshapes();
    delete mFlds;
    mFlds = l;
  }
  if (il > 0) {
    lsttype* l = readlist(data + indoff, il, rdildef, err);
    if (!l) {
      if (err == kErrRdefDamaged) report(3, 0);
      return err;
    }
    delete mInds;
    mInds = l;
  }
  // A block of just the 4 leading bytes holds no name and is treated as none.
  if (cl > kConnHead) {
    if (!mConns.alloc(cl)) merror();
    std::memcpy(mConns.data(), data + connoff, static_cast<std::size_t>(cl));
    mConns.setused(cl);
    // Cuts off whatever follows the last whole name, so the used length ends exactly where the
    // names do.
    const int32_t end = connend(mConns);
    if (end <= kConnHead)
      mConns.alloc(0);
    else
      mConns.setused(end);
  }
  if (nl > 0) {
    if (!mNameind.alloc(nl)) merror();
    std::memcpy(mNameind.data(), data + nameoff, static_cast<std::size_t>(nl));
    mNameind.setused(nl);
    // A name index that does not fit is dropped and not reported, since it can be built again from
    // the names. The check needs the field list read above, as entries may name existing fields
    // only.
    if (!ramindex::hanok(mNameind, fieldnameindex::kKeylen, fieldnameindex::kKind) ||
        !nameindexsound(mNameind, fldcnt()))
      mNameind.alloc(0);
  }
  forgetnames();
  mParmfcnt = parmfcnt;
  accessmask = mask;
  changed = 0;
  return 0;
}

// ---------------------------------------------------------------- conversions

void rdeftype::convtov4() {
  if (ismeta()) return;
  const short cnt = fldcnt();
  for (short n = 1; n <= cnt; ++n) {
    const uint32_t v = static_cast<uint32_t>(getlongitem(n, kRdfType));
    // Takes the subtype away from list fields; the mask keeps their type and length.
    if (((v >> 16) & 0xFF) == static_cast<uint32_t>(kList) && (v >> 24) != 0)
      setlongitem(n, kRdfType, static_cast<int32_t>(v & 0x00FFFFFF));
  }
}

short rdeftype::convertToUnicode(const locptype& loc, userinfoconverter& userinfo) {
  if (ismeta()) return 0;
  short first = 0;
  static const short textcols[] = {kRdfName, kRdfDesc, kRdfColfnxn, kRdfClass, kRdfServercol};
  // Comes before the names are rewritten and before the name index is dropped at the end, so that
  // kept lookup answers are known to be out of date.
  forgetshapes();
  const short cnt = fldcnt();
  for (short n = 1; n <= cnt; ++n) {
    for (short col : textcols) {
      fldval v;
      mFlds->getcval(n, col, kAsStoredType, kAsStoredSubtype, v);
      if (v.gettype() != kCharacter || v.getkind() <= fvNull) continue;
      v.makemine1();
      v.convertCharacterToUnicode();
      mFlds->putcval(n, col, v);
    }
    for (short col : {kRdfSrchcalc, kRdfInitval}) {
      fldval v;
      mFlds->getcval(n, col, kAsStoredType, kAsStoredSubtype, v);
      if (v.gettype() != fftCalculation || v.getkind() <= fvNull) continue;
      v.makemine1();
      const short e = v.convertCalculationToUnicode(loc, nullptr);
      // An error does not stop the conversion: the remaining items are still converted, and the
      // first error is what the caller gets.
      if (e && !first) first = e;
      mFlds->putcval(n, col, v);
    }
    // The user information through the class's data conversion, in the
    // field list's line buffer.
    if (mFlds->setcrbline(n, 1)) {
      const short e = userinfo.convert(mFlds->lstcrb(), kRdfUserinfo);
      if (e && !first) first = e;
      // The conversion worked directly in the line buffer, so the column is marked as altered
      // before the buffer is emptied into the line.
      mFlds->lstcrb()->setalt(kRdfUserinfo);
      mFlds->setcrbline(-1);
    }
  }
  const short icnt = indcnt();
  for (short n = 1; n <= icnt; ++n) {
    for (short col : {kRdiName, kRdiDesc}) {
      fldval v;
      mInds->getcval(n, col, kAsStoredType, kAsStoredSubtype, v);
      if (v.gettype() != kCharacter || v.getkind() <= fvNull) continue;
      v.makemine1();
      v.convertCharacterToUnicode();
      mInds->putcval(n, col, v);
    }
  }
  // The names changed their bytes: the name index is rebuilt on first use.
  mNameind.alloc(0);
  changed = 1;
  return first;
}

// The caller owns the copy. Null comes back for a null definition and for one that could not be
// copied, while lack of memory for the object itself ends in merror.
rdeftype* copyrdef(rdeftype* def) {
  if (def == nullptr) return nullptr;
  short err = 0;
  auto* copy = new (std::nothrow) rdeftype(def, err);
  if (!copy) merror();
  if (err) {
    delete copy;
    return nullptr;
  }
  return copy;
}
