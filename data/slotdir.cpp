// The slot directory and the index directory of a data file: their
// bootstrap at open, and the data file's operations on slots.

#include "data/slotdir.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <span>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/dates.h"
#include "core/util/encodings.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "core/iface/dmrhooks.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "data/dbcheck.h"
#include "data/readonly.h"
#include "data/slotreorg.h"
#include "data/steadyview.h"
#include "data/tqindex.h"
#include "data/tqslot.h"

// ---------------------------------------------------------------------------
// The slot information

void xslotinfo::clear() { std::memset(b, 0, sizeof b); }

void xslotinfo::fromval(fldval& value) {
  clear();
  if (value.gettype() != kBinary && value.gettype() != kPicture) return;
  int32_t n = 0;
  value.getbinary(kSize, b, n);
  if (n < 0 || n > kSize) n = n < 0 ? 0 : kSize;
  std::memset(b + n, 0, static_cast<std::size_t>(kSize - n));
}

// The value of a column of a directory row as the row holds it, where a
// plain read would copy it as it is; otherwise the copy that read makes.
// The directories read the binary columns of every record they walk, and
// a copy of such a value copies its bytes only to read them once.
static fldval& colvalue(crbtype* row, short col, fldval& copy, uchar nochain = 0) {
  const crbfld* f = row->datavalid() ? row->fld(col) : nullptr;
  if (f && f->type != kFieldreference && f->type != kItemref) {
    fldval* v = nullptr;
    row->getfvalp(col, v, 0);
    if (v) return *v;
  }
  row->getfval(col, 127, 0, copy, nochain);
  return copy;
}

void xslotinfo::fromrow(crbtype* row, uchar nochain) {
  fldval copy;
  fromval(colvalue(row, kHS5, copy, nochain));
}

void xslotinfo::toval(fldval& value) const { value.setbinary(kBinary, b, kSize, 0); }

int32_t xslotinfo::getlong(int32_t offset) const {
  if (offset < 0 || offset + 4 > kSize) return 0;
  return xlongat(b + offset);
}

void xslotinfo::setlong(int32_t offset, int32_t v) {
  if (offset < 0 || offset + 4 > kSize) return;
  ctoxlongC(v, b + offset);
}

// ---------------------------------------------------------------------------
// Definitions kept by their stored bytes

namespace {

// A few definitions per thread, each with the bytes it was decoded from;
// the oldest is replaced first. The bytes are the key, so a record that
// changed never finds the definition of its old bytes.
struct keptdef {
  std::vector<uchar> bytes;
  std::unique_ptr<rdeftype> def;
  bool held = false;  // neither dropped nor replaced (holdkeptslotdefs)
};
constexpr size_t kKeptDefs = 4;
struct keptdefs {
  keptdef entries[kKeptDefs];
  size_t next = 0;
  // The bytes of a definition stored apart from its record, read here to
  // be found among the kept ones: a block of its own for each read cost
  // more than the read.
  ownedhandle apart;
};
thread_local keptdefs tKeptDefs;

// The entry a new definition goes to: the oldest that is not held, or null
// when every one is.
keptdef* replaceable(keptdefs& kept) {
  for (size_t i = 0; i < kKeptDefs; ++i) {
    keptdef& k = kept.entries[(kept.next + i) % kKeptDefs];
    if (k.held) continue;
    kept.next = (kept.next + i + 1) % kKeptDefs;
    return &k;
  }
  return nullptr;
}

}  // namespace

rdeftype* keptslotdef(crbtype* row) {
  if (!row || row->applyinit() || !row->datavalid()) return nullptr;
  // Only a column still packed in the record's bytes as stored: a value
  // put since is read the general way.
  const crbfld* f = row->fld(kHS6);
  if (!f || !f->packed) return nullptr;
  dfttype t = 0;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  row->getrhandata(kHS6, t, p, n, lock);
  if (t != dftRecordDefinition) return nullptr;
  keptdefs& kept = tKeptDefs;
  if (!p) {
    // A definition stored apart from the record (a long one, such as the
    // index directory's own) is read as the row would read it, and found by
    // those bytes. A chain that cannot be read whole is left to the row, which
    // answers for it as ever.
    if (!row->readapart(kHS6, t, kept.apart.h) || t != dftRecordDefinition) return nullptr;
    p = kept.apart.h.data();
    n = kept.apart.h.used();
  }
  if (!p || n <= 0) return nullptr;
  for (keptdef& k : kept.entries)
    if (k.def && k.bytes.size() == static_cast<size_t>(n) && std::memcmp(k.bytes.data(), p, k.bytes.size()) == 0)
      return k.def.get();
  // With every entry held, the caller reads the column itself.
  keptdef* slot = replaceable(kept);
  if (!slot) return nullptr;
  // Decoded from a copy, as the row decodes it: the key must not change.
  std::vector<uchar> bytes(p, p + n);
  short err = 0;
  std::unique_ptr<rdeftype> def(new (std::nothrow) rdeftype(bytes.data(), n, err));
  // Bytes the row's own decoding calls fatal are left to it.
  if (!def || err >= 100) return nullptr;
  slot->bytes = std::move(bytes);
  slot->def = std::move(def);
  return slot->def.get();
}

void dropkeptslotdefs() {
  keptdefs& kept = tKeptDefs;
  bool held = false;
  for (keptdef& k : kept.entries) {
    if (!k.held) k = keptdef{};
    held = held || k.held;
  }
  kept.next = 0;
  // The read buffer stays while definitions are held: their holder asks
  // about the same records again.
  if (!held) kept.apart.h.alloc(0);
}

void holdkeptslotdefs(bool hold) {
  for (keptdef& k : tKeptDefs.entries) k.held = hold && k.def;
}

// ---------------------------------------------------------------------------
// Announcements

namespace {

// The installed watcher (setslotdirwatch). Only touched by the stack that
// holds the execution turn (see threadCritical).
slotdirwatch* gWatch = nullptr;

}  // namespace

slotdirwatch* setslotdirwatch(slotdirwatch* watch) {
  slotdirwatch* was = gWatch;
  gWatch = watch;
  return was;
}

namespace {

// Calls a method of the browser tool with its parameters in order.
void callbrowser(const char* method, fldval* p1, fldval* p2 = nullptr, fldval* p3 = nullptr, fldval* p4 = nullptr) {
  if (!gWatch) return;
  str255 name(method, kCsetNative);
  gWatch->callbrowser(name, p1, p2, p3, p4);
}

}  // namespace

void announcetobrowser(tqdbase* db, const char* method) {
  if (!gWatch || !db) return;
  fldval df;
  db->getDataFileItemRef(df);
  callbrowser(method, &df);
}

namespace {

// Ends the work transaction of a change to the directory. A change that
// failed ends it with the error pending, so that nothing it changed before
// the step that failed (a directory record inserted, say) is committed.
// When the work was the caller's own started transaction, finishing it
// hands the error over and clears it: it is put back, so that the caller's
// commit does not keep the failed change's steps either.
short finishchange(tqdbase* db, tqtrans* tr, tqtrans* work, short code) {
  if (code) work->seterr(code, 0);
  const short result = db->finishtrans(tr, work, code);
  if (result && work == tr) tr->seterr(result, 0);
  return result;
}

// ---------------------------------------------------------------------------
// Helpers of the directory rows

// A transaction's error kept aside while a read-only question runs in it,
// and put back afterwards: the questions answer directly and leave the
// caller's error code as it was, except that damage the question met (a
// damaged directory index or record) stays pending when none was.
class keeperr {
 public:
  explicit keeperr(tqtrans* tr) : mTr(tr), mSaved(tr ? tr->geterr() : 0) {
    if (mTr) mTr->clearerr();
  }
  ~keeperr() {
    if (!mTr) return;
    const short met = mTr->geterr();
    mTr->clearerr();
    if (mSaved)
      mTr->seterr(mSaved, 1);
    else if (met == kErrIndexDamaged || met == kErrRecordBroken)
      mTr->seterr(met, 1);
  }
  keeperr(const keeperr&) = delete;
  keeperr& operator=(const keeperr&) = delete;

 private:
  tqtrans* mTr;
  short mSaved;
};

// Records an error in the transaction and answers false.
bool fail(tqtrans* tr, short code) {
  if (tr) tr->seterr(code, 0);
  return false;
}

// The localised name of a system slot, in the native set.
void sysname(int32_t res, str255& name) {
  if (!rstr(res, name, kCsetNative)) rstr(res, name);
}

void putnow(crbtype* row, short col) {
  datestamptype d;
  todate(d);
  fldval v;
  v.setdate(d, kDirDateSubtype);
  row->putfval(col, v);
}

void puttext(crbtype* row, short col, const strxxx& text) {
  fldval v;
  v.setchar(text, 0);
  row->putfval(col, v);
}

void gettext(crbtype* row, short col, str255& text) {
  fldval v;
  row->getfval(col, kCharacter, 0, v);
  v.getchar(text, 0);
}

void putinfo(crbtype* row, const xslotinfo& info) {
  fldval v;
  info.toval(v);
  row->putfval(kHS5, v);
}

void getinfo(crbtype* row, xslotinfo& info) { info.fromrow(row); }

// The binary bytes of a column (at most max), zero-padded to max.
void getbytes(crbtype* row, short col, uchar* out, int32_t max) {
  std::memset(out, 0, static_cast<std::size_t>(max));
  fldval copy;
  fldval& v = colvalue(row, col, copy);
  if (v.gettype() != kBinary && v.gettype() != kPicture) return;
  int32_t n = 0;
  v.getbinary(max, out, n);
}

bool getsystem(crbtype* row) {
  fldval v;
  row->getfval(kHS4, 127, 0, v);
  return v.getbool() == kBoolTrue;
}

void putsystem(crbtype* row) {
  fldval v;
  v.setbool(kBoolTrue, 0);
  row->putfval(kHS4, v);
}

// The record definition of a slot directory row (not the caller's to
// delete; valid until the row moves); null when it holds none that can be
// read. No copy is made: the callers only read it.
rdeftype* viewdef(crbtype* row) {
  if (rdeftype* kept = keptslotdef(row)) return kept;
  fldval* v = nullptr;
  row->getfvalp(kHS6, v, 0);
  return v ? v->getrdef(0, 1) : nullptr;
}

// Stores a copy of a record definition as HS6; 0, 1109 or the copy's error.
short putdef(crbtype* row, rdeftype* def) {
  short err = 0;
  rdeftype* copy = def ? new (std::nothrow) rdeftype(def, err) : new (std::nothrow) rdeftype(err);
  if (!copy) return kErrDirNoMemory;
  if (err) {
    delete copy;
    return err;
  }
  fldval v;
  v.setrdef(copy, 1);
  row->putfval(kHS6, v);
  return 0;
}

// The questions about a slot each find its directory record by number, and
// a walk finds the record it stands on again before each step: most finds
// of a sequence value come back to the record the row already holds. Such
// a find searches the index as ever, and when the entry it reaches has the
// key asked for and leads to the row's record, it takes the row as it is
// instead of reading the record again, if the row is sure to hold what that
// read would give: it stands on the record, unchanged, with the key buffers
// its last read made; no cached block has changed since, nor the cache
// generation, nor (for a shared file that the index's finds ask) the write
// count on disk; and the read would neither lock nor hand blocks to a
// started transaction.
static_assert(tqdbase::dirspot::kKeyBytes == crbind::kKeyMax, "key buffers as the row keeps them");

tqdbase::dirspot* spotof(tqdbase* db, crbtype* row) {
  if (!db || !row) return nullptr;
  return row == db->hscrb ? &db->hsspot : row == db->hicrb ? &db->hispot : nullptr;
}

bool samepos(const filptr& a, const filptr& b) {
  return a.segment == b.segment && a.block == b.block && a.offset == b.offset;
}

// A read that a transaction would make without locking or taking blocks.
bool plainread(const tqtrans* tr) { return tr && !tr->started() && !tr->prepared(); }

// After a find through one of the directory rows: what it read is kept
// when it read a record for a plain read (see above), else forgotten.
void keepspot(tqdbase* db, crbtype* row, bool read, const tqtrans* tr) {
  tqdbase::dirspot* spot = spotof(db, row);
  if (!spot) return;
  spot->held = 0;
  if (!read || !plainread(tr) || tr->geterr() || !row->datavalid() || !row->hasrecord() || row->isaltered())
    return;
  short n = 0;
  for (crbind* e = row->indexes(); e; e = e->next, ++n) {
    if (n >= tqdbase::dirspot::kKeys) return;
    spot->key[n] = e;
    std::memcpy(spot->bytes[n], row->keyof(e), sizeof spot->bytes[n]);
  }
  spot->keys = n;
  spot->at = row->currpos();
  spot->changes = db->manager()->changes();
  spot->generation = db->generation();
  spot->held = 1;
}

// Whether the row still holds what its kept read gave (see above). A find
// through the slot directory's indexes of a shared file asks the write
// count on disk first: so does this, when asked to (askcount), unless the
// file is held still (the count was read when it was taken).
bool spotholds(tqdbase* db, tqslot* dir, tqtrans* tr, crbtype* row, bool askcount = true) {
  const tqdbase::dirspot* spot = spotof(db, row);
  if (!spot || !spot->held || !plainread(tr) || tr->geterr()) return false;
  if (row->getslot() != dir || !row->datavalid() || !row->hasrecord() || row->isaltered() ||
      !samepos(row->currpos(), spot->at))
    return false;
  // A journal this process still has to play back is played back by the
  // read: that changes the generation.
  if (!db->settle(tr) || db->generation() != spot->generation || db->manager()->changes() != spot->changes)
    return false;
  uint32_t count = 0;
  if (askcount && !filesteady(db) && dir != db->hislot && db->otherswrote(count)) return false;
  short n = 0;
  for (crbind* e = row->indexes(); e; e = e->next, ++n)
    if (n >= spot->keys || e != spot->key[n] || std::memcmp(row->keyof(e), spot->bytes[n], sizeof spot->bytes[n]) != 0)
      return false;
  return n == spot->keys;
}

// A find through a directory row that keeps what it read (keepspot).
int16_t dirfind(tqslot* dir, fpmode mode, tqtrans* tr, crbtype* row, int32_t index) {
  const int16_t r = dir->find(mode, tr, row, index, 1, nullptr, 0);
  keepspot(dir->dbase(), row, r == 0 || r == tqindex::kExact, tr);
  return r;
}

// Positions a directory row on the record whose sequence value is number,
// through a sequence index of the directory; true when it is there.
bool seqfind(tqslot* dir, tqtrans* tr, crbtype* row, int32_t index, int32_t number) {
  if (!dir || !row || number <= 0) return false;
  tqdbase* db = dir->dbase();
  crbind* ib = tqslot::keybuffer(row, index);
  if (!ib) return false;
  tqindex* idx = ib->index;
  // The search key as the find makes it from the number's four bytes.
  uchar key[tqindex::kMaxKey] = {};
  ctoxlongC(number, key);
  const short keylen = idx->keylen();
  if (keylen >= 1 && keylen <= crbind::kKeyMax && spotholds(db, dir, tr, row)) {
    // The find's own search: an error it meets is the find's answer.
    filptr rec;
    uchar exact = 0;
    if (!idx->findind(tr, key, rec, exact, 0, 0)) return false;
    if (exact && rec.offset != tqindex::kChildOffset && samepos(rec, row->currpos()) &&
        std::memcmp(row->keyof(ib), key, static_cast<size_t>(keylen)) == 0)
      return row->getsfval(-1) == number;
  }
  const int16_t r = dir->find(4, tr, row, ib, 1, key, 4);
  const bool found = r == tqindex::kExact && row->getsfval(-1) == number;
  keepspot(db, row, found, tr);
  return found;
}

// The number of the first slot directory entry above from, read from the
// entries of the sequence index alone (the last four bytes of a key are
// the record's sequence number), without its record: a walk goes on by it
// past a record that cannot be read. 0 when there is none.
int32_t nextbyindex(tqtrans* tr, crbtype* row, int32_t from) {
  crbind* ib = tqslot::keybuffer(row, kSlotIdxSeq);
  if (!ib || !ib->index || from < 0 || from == INT32_MAX) return 0;
  tqindex* idx = ib->index;
  const short keylen = idx->keylen();
  if (keylen < 4 || keylen > tqindex::kMaxKey) return 0;
  uchar key[tqindex::kMaxKey] = {};
  ctoxlongC(from + 1, key);
  filptr pos;
  uchar* d = nullptr;
  idx->findind(tr, key, pos, d);
  // Past the last entry of its leaf: the first entry of the next.
  if (pos.segment != 0 && pos.offset == -1 && !idx->nxtprvind(1, tr, pos, d)) return 0;
  if (tr->geterr() || pos.segment == 0 || pos.offset < 0 || pos.offset + keylen > kRecMark || !d) return 0;
  const int32_t got = xlongat(d + pos.offset + keylen - 4);
  return got > from ? got : 0;
}

// Whether two names have the same first characters that the name index
// holds, compared without regard to case (the index keeps them upper-cased).
bool sameprefix(const strxxx& a, const strxxx& b) {
  const short n = kSlotNameKeyChars;
  if (a.len() < n || b.len() < n) return a.compare(b, 1) == 0;
  return a.ncompare(b, n, 1) == 0;
}


// The directory rows keep a transaction of their own for the values they
// store apart from the record (a long record definition); the transaction
// that made them (the open's) is gone long before. Every operation gives
// them its own transaction while it runs, and the caller's afterwards.
struct rowtrans {
  rowtrans(tqdbase* d, tqtrans* t) : db(d), own(t) { use(t); }
  ~rowtrans() { use(own); }
  rowtrans(const rowtrans&) = delete;
  rowtrans& operator=(const rowtrans&) = delete;
  void use(tqtrans* t) {
    if (!db || !t) return;
    if (db->hscrb) db->hscrb->settrans(t);
    if (db->hicrb) db->hicrb->settrans(t);
  }
  tqdbase* db;
  tqtrans* own;
};

// A question about the directories of a shared file is answered from one
// state of the file, held still from the question's first find to its
// answer: each find would otherwise take the data lock on its own, and a
// commit of another process between two of them could give a slot's own
// record from before it and the index records that name the slot from
// after it, or step a walk on from a path the commit split. One lock also
// costs less than the several its finds took. (A transaction that takes
// record locks reads with the file let go while it waits for one: its
// finds hold the file themselves.)
class dirview {
 public:
  dirview(tqdbase* db, tqtrans* tr) {
    if (tr && !tr->prepared() && !filesteady(db)) mView.take(tr, db);
  }

 private:
  steadyview mView;
};

bool inlist(const int32_t* list, int32_t number) {
  if (!list) return false;
  for (int32_t i = 1; i <= list[0]; ++i)
    if (list[i] == number) return true;
  return false;
}

}  // namespace

int16_t readdirrow(tqslot* dir, tqtrans* tr, crbtype* row, const filptr& at) {
  tqdbase* db = dir->dbase();
  // The read would take the record from the cached blocks, which have not
  // changed since the row read it: the write count is not its to ask.
  if (samepos(at, row->currpos()) && spotholds(db, dir, tr, row, false)) return 0;
  const int16_t err = dir->simpleread(tr, row, at);
  keepspot(db, row, err == 0, tr);
  return err;
}

// ---------------------------------------------------------------------------
// The record definitions of the two directories

namespace {

// Builds the fixed definition of a directory (kSlotDirRdef, kIndexDirRdef;
// any other kind gets an empty one). Null when memory runs out.
rdeftype* buildsysdef(int32_t kind) {
  short err = 0;
  rdeftype* def = new (std::nothrow) rdeftype(err);
  if (!def) return nullptr;
  if (err) {
    delete def;
    return nullptr;
  }
  struct column {
    ffttype type;
    short subtype;
    int32_t length;
  };
  static const column slotcols[kHScount] = {
      {kSequence, 0, 0},        {kCharacter, 0, kDirNameLength}, {kCharacter, 0, kDirNameLength},
      {kBoolean, 0, 0},         {kBinary, 0, 0},                 {fftRecordDefinition, 0, 0},
      {kBinary, 0, 0},          {kDate, kDirDateSubtype, 0},     {kDate, kDirDateSubtype, 0},
      {kDate, kDirDateSubtype, 0}, {kBinary, 0, 0},
  };
  static const column indexcols[kHIcount] = {
      {kSequence, 0, 0},           {kInteger, 0, 0},            {kCharacter, 0, kDirNameLength},
      {kBinary, 0, 0},             {kBinary, 0, 0},             {kDate, kDirDateSubtype, 0},
      {kDate, kDirDateSubtype, 0}, {kDate, kDirDateSubtype, 0}, {kCharacter, 0, kDirNameLength},
  };
  const column* cols = nullptr;
  short count = 0;
  const char* prefix = "";
  if (kind == kSlotDirRdef) {
    cols = slotcols;
    count = kHScount;
    prefix = "HS";
  } else if (kind == kIndexDirRdef) {
    cols = indexcols;
    count = kHIcount;
    prefix = "HI";
  }
  try {
    for (short i = 1; i <= count; ++i) {
      str255 name(prefix, kCsetNative);
      if (i >= 10) name.concat(static_cast<uchar>('0' + i / 10), kCsetNative);
      name.concat(static_cast<uchar>('0' + i % 10), kCsetNative);
      def->setname(i, name);
      finfotype info;
      info.type = cols[i - 1].type;
      info.subtype = cols[i - 1].subtype;
      info.length = cols[i - 1].length;
      def->setfinfo(i, info);
    }
    def->buildnameind();
  } catch (...) {
    delete def;
    throw;
  }
  def->changed = 0;
  return def;
}

// The two directory definitions, each built once for the process: every
// open asks for them several times (the bootstrap rows, the directories'
// own slots), and a copy costs a fraction of naming each field anew, which
// keeps the name index current one field at a time. No caller gets a
// model itself; they are copied under the lock, since a copy of a list
// first flushes the source's row buffer (it writes to the model). They live
// until the process ends.
std::mutex gSysDefLock;
rdeftype* gSysDefModel[2] = {nullptr, nullptr};

}  // namespace

bool tqdbase::createsysgfh(tqtrans* tr, int32_t kind, rdeftype*& result) {
  result = nullptr;
  if (kind != kSlotDirRdef && kind != kIndexDirRdef) {
    result = buildsysdef(kind);
    return result ? true : fail(tr, kErrDirNoMemory);
  }
  rdeftype* def = nullptr;
  short err = 0;
  {
    std::lock_guard<std::mutex> guard(gSysDefLock);
    rdeftype*& model = gSysDefModel[kind == kSlotDirRdef ? 0 : 1];
    if (!model) model = buildsysdef(kind);
    if (!model) return fail(tr, kErrDirNoMemory);
    def = new (std::nothrow) rdeftype(model, err);
  }
  if (!def) return fail(tr, kErrDirNoMemory);
  if (err) {
    delete def;
    return fail(tr, kErrDirNoMemory);
  }
  def->changed = 0;
  result = def;
  return true;
}

// ---------------------------------------------------------------------------
// Bootstrap

namespace {

// The error of a directory record the header points to that cannot be
// read: a pointer outside the file's segments is the header's damage; one
// inside them names the damaged record (the header is sound, its version
// one this program opens).
int16_t unreadabledirrecord(const tqdbase* db, const filptr& at) {
  const bool inside = at.segment >= 1 && at.segment <= db->segcount() && at.block > 0 && at.block < db->segsize(at.segment);
  return inside ? kErrSlotRecord : kErrDirBootstrap;
}

}  // namespace

bool tqdbase::setupHS(tqtrans* tr) {
  if (!tr) return false;
  str255 name;
  sysname(kResSlotDirName, name);
  short code = 0;
  bool created = false;
  // A new file: a temporary row and slot write the slot directory's own
  // record before the slot directory exists, and its record describes it.
  tqslot* temp = nullptr;
  crbtype* trow = nullptr;
  if (hsptr().segment == 0) {
    rdeftype* def = nullptr;
    if (!createsysgfh(tr, kSlotDirRdef, def)) return false;
    short err = 0;
    trow = new (std::nothrow) crbtype(def, 1, 0, err);
    if (!trow) {
      delete def;
      return fail(tr, kErrDirNoMemory);
    }
    uchar ok = 0;
    temp = err ? nullptr : new (std::nothrow) tqslot(tr, this, kSlotDirNumber, name, filptr{}, ok);
    if (!temp || !ok) {
      delete temp;
      delete trow;
      return fail(tr, err && err != kErrDirNoMemory ? kErrDirBootstrap : kErrDirNoMemory);
    }
    trow->recset(0);
    puttext(trow, kHS2, name);
    putsystem(trow);
    putnow(trow, kHS8);
    putnow(trow, kHS9);
    code = putdef(trow, def);
    xslotinfo info;
    info.setlong(xslotinfo::kCounter, kSlotDirCounter);
    putinfo(trow, info);
    // Marked changed, the temporary slot keeps its record in memory: it has
    // no directory record to read it from yet.
    temp->writeslot(tr);
    if (!code && temp->simpleinsert(tr, trow, kSlotDirNumber)) code = kErrDirBootstrap;
    if (!code) {
      temp->setlastseq(kSlotDirCounter);
      temp->setrecord(trow->currpos());
      temp->writeslot(tr);
      hsptr() = trow->currpos();
      setstructchanged();
      writehead(tr);
      created = true;
    }
  }

  // The slot directory and its row, for the number its own record holds.
  tqslot* slot = nullptr;
  crbtype* row = nullptr;
  auto make = [&](int32_t number) {
    if (!addslot(tr, slot, number, name, hsptr())) {
      code = tr->geterr() == kErrDirNoMemory ? kErrDirNoMemory : kErrDirBootstrap;
      return;
    }
    short err = 0;
    row = new (std::nothrow) crbtype(tr, slot, err, nullptr);
    if (!row) code = kErrDirNoMemory;
    else if (err) code = err == kErrDirNoMemory ? kErrDirNoMemory : kErrDirBootstrap;
  };
  auto unmake = [&] {
    if (hscrb == row) hscrb = nullptr;
    delete row;
    row = nullptr;
    if (slot) {
      if (hsslot == slot) hsslot = nullptr;
      delslot(slot);
    }
    slot = nullptr;
  };
  if (!code) make(kSlotDirNumber);
  // An existing file's record is read through the slot directory's own
  // slot and row, made for the number it nearly always holds: they read it
  // as a temporary row and slot of that number would (the slot is new, its
  // record not read, and the row holds nothing else), and such a pair,
  // with a copy of the fixed definition of its own, made the open build a
  // row and a slot twice.
  // A record that holds another number gets a slot and row of that number,
  // as the slot directory ever did.
  if (!code && !created) {
    int32_t number = 0;
    if (slot->simpleread(tr, row, hsptr()))
      code = unreadabledirrecord(this, hsptr());
    else
      number = row->getsfval(-1);
    if (!code && number <= 0) code = kErrSlotRecord;
    if (!code && number != kSlotDirNumber) {
      unmake();
      make(number);
    }
  }
  if (!code) {
    hsslot = slot;
    hscrb = row;
    slot->setsystem(1);
    if (!slot->readslot(tr, 1, 1)) code = tr->geterr() == kErrDirNoMemory ? kErrDirNoMemory : kErrDirBootstrap;
  }
  if (!code && created) {
    slot->copystate(*temp);
    slot->writeslot(tr);
  }
  if (code) unmake();
  delete temp;
  delete trow;
  if (code) {
    tr->seterr(code, 1);
    return false;
  }
  return true;
}

namespace {

// Builds the indexes of a directory anew from the records it is known to
// hold: every index is emptied and gets the key of each record. The
// directories' records are written before their indexes exist, so right
// after a new file's system indexes are made some keys are missing.
bool buildindexes(tqtrans* tr, tqslot* dir, crbtype* row, const filptr* records, int count) {
  bool good = true;
  for (tqindex* idx = dir->indexes(); idx; idx = idx->next()) idx->clearind(tr);
  for (int i = 0; i < count; ++i) {
    if (records[i].segment == 0) continue;
    if (dir->simpleread(tr, row, records[i])) {
      good = false;
      continue;
    }
    for (tqindex* idx = dir->indexes(); idx; idx = idx->next()) {
      uchar key[256] = {};
      if (idx->keylen() > static_cast<short>(sizeof key)) {
        good = false;
        continue;
      }
      idx->getival(tr, row, key, 0, 0);
      if (idx->insertind(tr, key, records[i])) good = false;
    }
  }
  return good && !tr->geterr();
}

// How the directories' four indexes are made: the field a key is on, its
// type, whether the sequence number follows it, unique, upper case.
struct dirindex {
  short field = -1;
  finfotype type;
  uchar addseq = 0;
  uchar unique = 0;
  uchar upper = 0;
};
dirindex dirindexof(int32_t number) {
  dirindex d;
  d.type.type = kSequence;
  d.unique = 1;
  if (number == kIndexIdxSlot) {
    d = dirindex{kHI2, {}, 1, 0, 0};
    d.type.type = kInteger;
  } else if (number == kSlotIdxName) {
    d = dirindex{kHS2, {}, 1, 0, 1};
    d.type.type = kCharacter;
    d.type.length = kDirNameLength;
    d.type.indexed = 1;
    d.type.indexlength = kSlotNameKeyChars;
  }
  return d;
}

// The directories' index records found through the index directory's
// record chains: the way when the index by slot number (or another index
// met while it is walked) is found damaged. The file then opens, the
// damaged index stays marked (and gives 1262 to whatever finds through it),
// and a check or repair can reach the damage. False, with the error
// recorded, when that does not give the four indexes of the directories.
bool dirindexesbychains(tqdbase* db, tqtrans* tr) {
  tr->clearerr();
  auto has = [](tqslot* dir, int32_t number) {
    for (tqindex* ix = dir->indexes(); ix; ix = ix->next())
      if (ix->number() == number) return ix;
    return static_cast<tqindex*>(nullptr);
  };
  // A block of the index directory's chains whose owner number is damaged
  // holds the directory's records all the same: taken as its own, so that
  // the file opens for the repair that writes the owner back.
  standinowners(db, tr, db->hislot);
  tr->clearerr();
  // Whichever index met the damage is marked; the walk names it.
  std::vector<filptr> records;
  if (slotrecords(db, tr, db->hislot, records)) return fail(tr, kErrIndexDamaged);
  auto ownof = [&](int32_t number) {
    const int32_t dir = dirofindex(number);
    return dir == kIndexDirNumber ? db->hislot : dir == kSlotDirNumber ? db->hsslot : nullptr;
  };
  // Adds the index of number whose record is at: false when that fails
  // for another reason than one of the four whose header cannot be read,
  // which stands in with the key the directory makes it with, empty and
  // damaged, so that the file opens for a check and a repair; nothing of
  // it is written until the repair builds it.
  auto add = [&](tqslot* dir, int32_t number, const filptr& at) {
    tqindex* ix = nullptr;
    if (dir->addindex(tr, ix, number, at, 1)) return true;
    if (ownof(number) != dir || tr->geterr() != tqindex::kErrBroken) return false;
    tr->clearerr();
    cdeftype key(db->ordering());
    uchar unique = 0;
    (void)dirindexkey(db, number, key, unique);
    return dir->addstandin(tr, number, at, key, unique);
  };
  // A record of a directory whose number is none of the directory's own
  // (its number damaged) is that directory's index of the one number no
  // record holds, when there is exactly one such number and one such
  // record: the repair writes the number back. Otherwise it is an index of
  // its number, as before.
  struct stray {
    tqslot* dir;
    int32_t number;
    filptr at;
  };
  std::vector<stray> strays;
  for (const filptr& at : records) {
    if (db->hislot->simpleread(tr, db->hicrb, at)) {
      tr->clearerr();
      continue;
    }
    const int32_t owner = db->hicrb->getlong(kHI2);
    const int32_t number = db->hicrb->getsfval(-1);
    tqslot* dir = owner == kIndexDirNumber ? db->hislot : owner == kSlotDirNumber ? db->hsslot : nullptr;
    // A record of one of the directories' own index numbers whose owner
    // names no slot (its owner damaged) is the record of the directory the
    // number belongs to: the repair writes the owner back.
    if (!dir && dirindexnoslot(db, owner)) dir = ownof(number);
    if (!dir || has(dir, number)) continue;
    if (ownof(number) != dir) {
      strays.push_back(stray{dir, number, at});
      continue;
    }
    if (!add(dir, number, at)) return false;
  }
  for (tqslot* dir : {db->hislot, db->hsslot}) {
    const int32_t own[2] = {dir == db->hislot ? kIndexIdxSeq : kSlotIdxSeq,
                            dir == db->hislot ? kIndexIdxSlot : kSlotIdxName};
    std::vector<int32_t> missing;
    for (int32_t n : own)
      if (!has(dir, n)) missing.push_back(n);
    const auto mine = std::count_if(strays.begin(), strays.end(), [&](const stray& s) { return s.dir == dir; });
    for (const stray& s : strays) {
      if (s.dir != dir) continue;
      // Its index reads its header from the directory's row.
      if (db->hislot->simpleread(tr, db->hicrb, s.at)) return fail(tr, kErrIndexDamaged);
      if (missing.size() == 1 && mine == 1) {
        if (!add(dir, missing[0], s.at)) return false;
      } else if (!has(dir, s.number) && !add(dir, s.number, s.at)) {
        return false;
      }
    }
  }
  for (int32_t n : {kIndexIdxSeq, kIndexIdxSlot})
    if (!has(db->hislot, n)) return fail(tr, kErrIndexDamaged);
  for (int32_t n : {kSlotIdxSeq, kSlotIdxName})
    if (!has(db->hsslot, n)) return fail(tr, kErrIndexDamaged);
  // The index by slot number is walked for every slot's indexes: when the
  // walk that failed did not mark what it met, it is marked here, so that
  // the checks report it and a repair rebuilds the directories' indexes.
  tqindex* byslot = has(db->hislot, kIndexIdxSlot);
  bool marked = false;
  for (tqslot* dir : {db->hislot, db->hsslot})
    for (tqindex* ix = dir->indexes(); ix; ix = ix->next()) marked |= ix->damaged() != 0;
  if (!marked) byslot->setinddam(tr, 1, 0);
  if (db->hislot->checkcrbind(db->hicrb) || db->hsslot->checkcrbind(db->hscrb)) return fail(tr, kErrDirNoMemory);
  return !tr->geterr();
}

}  // namespace

bool dirindexnoslot(tqdbase* db, int32_t owner) {
  return owner <= 0 || (owner > kOldLayoutLastSlot && owner <= kSlotDirCounter && owner != kSlotDirNumber &&
                        owner != kIndexDirNumber) ||
         (db->hsslot && owner > db->hsslot->lastseq());
}

bool dirindexkey(tqdbase* db, int32_t number, cdeftype& key, uchar& unique) {
  if (number < kIndexIdxSeq || number > kSlotIdxName) return false;
  const dirindex d = dirindexof(number);
  finfotype type = d.type;
  key = cdeftype(db->ordering());
  tqslot::fieldkey(d.field, type, d.addseq, d.upper, key);
  unique = d.unique;
  return true;
}

bool tqdbase::setupHI(tqtrans* tr) {
  if (!tr) return false;
  if (!hsslot || !hscrb) return fail(tr, kErrDirBootstrap);
  str255 name;
  sysname(kResIndexDirName, name);
  short code = 0;
  bool created = false;

  if (hiptr().segment == 0) {
    rdeftype* def = nullptr;
    if (!createsysgfh(tr, kIndexDirRdef, def)) return false;
    if (!hsslot->readslot(tr, 0, 1)) {
      delete def;
      return fail(tr, kErrDirBootstrap);
    }
    hscrb->recset(0);
    puttext(hscrb, kHS2, name);
    putsystem(hscrb);
    putnow(hscrb, kHS8);
    fldval v;
    v.setrdef(def, 1);
    hscrb->putfval(kHS6, v);
    xslotinfo info;
    info.setlong(xslotinfo::kCounter, kIndexDirNumber);
    putinfo(hscrb, info);
    if (hsslot->simpleinsert(tr, hscrb, kIndexDirNumber)) return fail(tr, kErrDirBootstrap);
    hsslot->writeslot(tr);
    hiptr() = hscrb->currpos();
    setstructchanged();
    writehead(tr);
    created = true;
  }

  int32_t number = 0;
  if (hsslot->simpleread(tr, hscrb, hiptr())) code = unreadabledirrecord(this, hiptr());
  if (!code) {
    number = hscrb->getsfval(-1);
    if (number <= 0) code = kErrSlotRecord;
  }
  tqslot* slot = nullptr;
  if (!code && !addslot(tr, slot, number, name, hiptr()))
    code = tr->geterr() == kErrDirNoMemory ? kErrDirNoMemory : kErrDirBootstrap;
  crbtype* row = nullptr;
  if (!code) {
    short err = 0;
    row = new (std::nothrow) crbtype(tr, slot, err, nullptr);
    if (!row) code = kErrDirNoMemory;
    else if (err) code = err == kErrDirNoMemory ? kErrDirNoMemory : kErrDirBootstrap;
  }
  if (code) {
    delete row;
    if (slot) delslot(slot);
    tr->seterr(code, 1);
    return false;
  }
  slot->setsystem(1);
  hicrb = row;
  hislot = slot;

  // The index directory's index by slot number is found through the
  // header: the others are found through it. When its record is there but
  // its header cannot be read, all four are found through the record
  // chains instead, it standing in as damaged, so that the file opens for
  // its repair; a record that cannot be read at all names that index.
  bool bychains = false;
  if (hiindptr().segment != 0) {
    tqindex* idx = nullptr;
    bool added = hislot->addindex(tr, idx, kIndexIdxSlot, hiindptr());
    if (!added && !created && standinowners(this, tr, hislot)) {
      // Its record lies in a block of the directory whose owner number is
      // damaged: taken as the directory's, the record reads.
      tr->clearerr();
      added = hislot->addindex(tr, idx, kIndexIdxSlot, hiindptr());
    }
    if (!added) {
      if (!created && tr->geterr() == tqindex::kErrBroken)
        bychains = true;
      else
        code = created ? kErrDirBootstrap : tqindex::kErrBroken;
    } else if (hislot->checkcrbind(hicrb)) {
      code = kErrDirBootstrap;
    }
  }
  // When the record chains do not give the four either, the damaged index
  // is what the open answers, not the header.
  if (!code && bychains) {
    if (!dirindexesbychains(this, tr)) code = tr->geterr() == kErrIndexDamaged ? kErrIndexDamaged : kErrDirBootstrap;
  } else if (!code && (!hislot->readindexes(tr, 1) || !hsslot->readindexes(tr, 1))) {
    if (tr->geterr() != kErrIndexDamaged || created)
      code = kErrDirBootstrap;
    else if (!dirindexesbychains(this, tr))
      code = tr->geterr() == kErrIndexDamaged ? kErrIndexDamaged : kErrDirBootstrap;
  }

  if (!code && created) {
    for (int32_t n : {kIndexIdxSeq, kIndexIdxSlot, kSlotIdxSeq, kSlotIdxName}) {
      const dirindex d = dirindexof(n);
      finfotype type = d.type;
      if (!(n <= kIndexIdxSlot ? hislot : hsslot)->newindex(tr, d.field, type, d.addseq, d.unique, d.upper, n)) {
        code = tr->geterr() ? tr->geterr() : kErrDirBootstrap;
        break;
      }
    }
    // The records of both directories were written before the indexes
    // that hold them existed: the indexes are built from the records before
    // the directories read their index sets again (which finds a
    // directory's index records through the index by slot number).
    if (!code) {
      filptr slotrecs[2] = {hsptr(), hiptr()};
      filptr indexrecs[4];
      int n = 0;
      for (tqslot* s : {hislot, hsslot})
        for (tqindex* idx = s->indexes(); idx && n < 4; idx = idx->next()) indexrecs[n++] = idx->dirrec();
      if (!::buildindexes(tr, hislot, hicrb, indexrecs, n) || !::buildindexes(tr, hsslot, hscrb, slotrecs, 2))
        code = tr->geterr() ? tr->geterr() : kErrDirBootstrap;
    }
    // Reading the index sets takes each index's header from its record:
    // the headers the build changed are saved first.
    if (!code && (!hislot->saveslot(tr) || !hsslot->saveslot(tr))) code = kErrDirBootstrap;
    if (!code && (!hislot->readindexes(tr, 1) || !hsslot->readindexes(tr, 1))) code = kErrDirBootstrap;
    if (!code) {
      hislot->setlastseq(kIndexDirCounter);
      hislot->writeslot(tr);
    }
  }
  if (code) {
    tr->seterr(code, 1);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Slot objects

bool tqdbase::addslot(tqtrans* tr, tqslot*& slot, int32_t number, str255& name, filptr record) {
  slot = nullptr;
  uchar ok = 0;
  tqslot* s = new (std::nothrow) tqslot(tr, this, number, name, record, ok);
  if (!s) return fail(tr, kErrDirNoMemory);
  if (!ok) {
    delete s;
    return false;
  }
  s->prev() = nullptr;
  s->next() = slots;
  if (slots) slots->prev() = s;
  slots = s;
  definitionchanged();
  if (hsslot && !s->readslot(tr, 1, 1)) {
    delslot(s);
    return false;
  }
  slot = s;
  return true;
}

void tqdbase::delslot(tqslot* slot) {
  if (!slot) return;
  if (slot->prev())
    slot->prev()->next() = slot->next();
  else if (slots == slot)
    slots = slot->next();
  if (slot->next()) slot->next()->prev() = slot->prev();
  slot->next() = nullptr;
  slot->prev() = nullptr;
  if (hsslot == slot) hsslot = nullptr;
  if (hislot == slot) hislot = nullptr;
  delete slot;
  definitionchanged();
}

tqslot* tqdbase::getslot(tqtrans* tr, filptr record, uchar readfirst) {
  rowtrans rows(this, tr);
  if (!hsslot || !hscrb || record.segment == 0) return nullptr;
  if (readfirst && hsslot->simpleread(tr, hscrb, record)) return nullptr;
  const int32_t number = hscrb->getsfval(-1);
  if (number <= 0) return nullptr;
  str255 name;
  gettext(hscrb, kHS2, name);
  // One slot has one object: a slot already in use under another name (a
  // name another process changed) is that object, renamed.
  for (tqslot* s = slots; s; s = s->next()) {
    if (s->number() != number) continue;
    if (s->name().compare(name) != 0) s->setname(name);
    return s;
  }
  tqslot* slot = nullptr;
  if (!addslot(tr, slot, number, name, record)) return nullptr;
  return slot;
}

tqslot* tqdbase::getslot(tqtrans* tr, int32_t number, uchar lookinfile) {
  rowtrans rows(this, tr);
  if (number <= 0) return nullptr;
  for (tqslot* s = slots; s; s = s->next())
    if (s->number() == number) return s;
  if (!lookinfile) return nullptr;
  const dirview still(this, tr);
  if (!seqfind(hsslot, tr, hscrb, kSlotIdxSeq, number)) return nullptr;
  return getslot(tr, hscrb->currpos(), 0);
}

tqslot* tqdbase::getslot(tqtrans* tr, strxxx& name, uchar lookinfile, uchar ignorecase) {
  rowtrans rows(this, tr);
  for (tqslot* s = slots; s; s = s->next())
    if (s->number() > 0 && s->name().compare(name, ignorecase) == 0) return s;
  if (!lookinfile || !hsslot || !hscrb) return nullptr;
  const dirview still(this, tr);
  hscrb->recset(0);
  puttext(hscrb, kHS2, name);
  int16_t r = dirfind(hsslot, 4, tr, hscrb, kSlotIdxName);
  // The name index holds the first characters of the names without regard
  // to case: every record whose name could match lies in the run of
  // entries from the position found on that have the same key.
  walkseen seen;
  for (int32_t steps = 0; (r == 0 || r == tqindex::kExact) && steps < kMaxWalk; ++steps) {
    if (seen.again(hscrb->currpos())) break;
    str255 found;
    gettext(hscrb, kHS2, found);
    if (found.compare(name, ignorecase) == 0) return getslot(tr, hscrb->currpos(), 0);
    if (!sameprefix(found, name)) break;
    r = dirfind(hsslot, 2, tr, hscrb, kSlotIdxName);
  }
  return nullptr;
}

bool tqdbase::findslot(tqtrans* tr, const str255& name, int32_t& number) {
  rowtrans rows(this, tr);
  number = 0;
  if (!hsslot || !hscrb) return false;
  keeperr keep(tr);
  const dirview still(this, tr);
  hscrb->recset(0);
  puttext(hscrb, kHS2, name);
  int16_t r = dirfind(hsslot, 4, tr, hscrb, kSlotIdxName);
  walkseen seen;
  for (int32_t steps = 0; (r == 0 || r == tqindex::kExact) && steps < kMaxWalk; ++steps) {
    if (seen.again(hscrb->currpos())) break;
    str255 found;
    gettext(hscrb, kHS2, found);
    if (found.compare(name) == 0) {
      number = hscrb->getsfval(-1);
      return number > 0;
    }
    if (!sameprefix(found, name)) break;
    r = dirfind(hsslot, 2, tr, hscrb, kSlotIdxName);
  }
  // A name index that met damage may hide the slot: the slots are walked by
  // number instead, so that a check names the slot and a repair mends it in
  // one pass rather than mending the directory alone and answering that all
  // is well. The damage met stays pending for the caller.
  if (r == 0 || r == tqindex::kExact || r == tqindex::kNone) return false;
  for (int32_t n = 0; nextslot(tr, n);) {
    str255 found;
    gettext(hscrb, kHS2, found);
    if (found.compare(name) == 0) {
      number = n;
      return true;
    }
  }
  return false;
}

bool tqdbase::nextslot(tqtrans* tr, int32_t& number) {
  rowtrans rows(this, tr);
  const int32_t from = number;
  number = 0;
  if (!hsslot || !hscrb) {
    nextslotrepeat = 0;
    return false;
  }
  keeperr keep(tr);
  const dirview still(this, tr);
  int16_t r;
  if (from == 0) {
    nextslotrepeat = 0;
    r = dirfind(hsslot, 0, tr, hscrb, kSlotIdxSeq);
  } else if (!seqfind(hsslot, tr, hscrb, kSlotIdxSeq, from)) {
    nextslotrepeat = 0;
    return false;
  } else {
    r = dirfind(hsslot, 2, tr, hscrb, kSlotIdxSeq);
  }
  if (r != 0 && r != tqindex::kNone) {
    // The record the next entry leads to cannot be read. The damage stays
    // pending for the caller to see, and the walk goes on at the next
    // number the index holds whose record can be read: one broken record
    // does not hide the slots after it.
    const short met = tr->geterr() ? tr->geterr() : r;
    int32_t past = from;
    bool read = false;
    for (int32_t steps = 0; !read && steps < kMaxWalk; ++steps) {
      tr->clearerr();
      const int32_t next = nextbyindex(tr, hscrb, past);
      if (next == 0) break;
      read = seqfind(hsslot, tr, hscrb, kSlotIdxSeq, next);
      past = next;
    }
    tr->clearerr();
    tr->seterr(met, 0);
    if (read) r = 0;
  }
  if (r != 0) {
    nextslotrepeat = 0;
    return false;
  }
  const int32_t got = hscrb->getsfval(-1);
  // The numbers ascend; a number that does not (a damaged index) ends the
  // walk rather than letting it go round for ever.
  if (got <= 0 || (from != 0 && got < from)) {
    nextslotrepeat = 0;
    return false;
  }
  if (from != 0 && got == from) {
    // A damaged directory with the same number twice: the first repeat is
    // given, the second ends the walk.
    if (nextslotrepeat) {
      nextslotrepeat = 0;
      return false;
    }
    nextslotrepeat = 1;
  } else {
    nextslotrepeat = 0;
  }
  number = got;
  return true;
}

// ---------------------------------------------------------------------------
// Descriptions

void tqdbase::getslotname(tqtrans* tr, int32_t number, str255& name) {
  rowtrans rows(this, tr);
  name.clear();
  keeperr keep(tr);
  const dirview still(this, tr);
  if (seqfind(hsslot, tr, hscrb, kSlotIdxSeq, number)) gettext(hscrb, kHS2, name);
}

bool tqdbase::slotIssystem(tqtrans* tr, int32_t number) {
  rowtrans rows(this, tr);
  keeperr keep(tr);
  const dirview still(this, tr);
  return seqfind(hsslot, tr, hscrb, kSlotIdxSeq, number) && getsystem(hscrb);
}

void tqdbase::getslotffmt(tqtrans* tr, int32_t number, rdeftype*& def) {
  rowtrans rows(this, tr);
  def = nullptr;
  keeperr keep(tr);
  const dirview still(this, tr);
  if (!seqfind(hsslot, tr, hscrb, kSlotIdxSeq, number)) return;
  tqslot* slot = getslot(tr, hscrb->currpos(), 0);
  if (slot && slot->catalogue(tr, def)) def = nullptr;
}

void tqdbase::getslotinfo(tqtrans* tr, int32_t number, str255& name, int32_t& fields, int32_t& records,
                          int32_t& averageLength, int32_t& maximumLength, int32_t& blocks, uchar& system,
                          uchar& uniqueLocks) {
  rowtrans rows(this, tr);
  name.clear();
  fields = records = averageLength = maximumLength = blocks = 0;
  system = uniqueLocks = 0;
  keeperr keep(tr);
  const dirview still(this, tr);
  if (!seqfind(hsslot, tr, hscrb, kSlotIdxSeq, number)) return;
  gettext(hscrb, kHS2, name);
  if (const rdeftype* def = viewdef(hscrb)) fields = def->fldcnt();
  system = getsystem(hscrb) ? 1 : 0;
  xslotinfo info;
  getinfo(hscrb, info);
  records = info.getlong(xslotinfo::kRecords);
  maximumLength = info.getlong(xslotinfo::kLongest);
  uniqueLocks = info.b[xslotinfo::kUniqueLocks] ? 1 : 0;
  blocks = info.getlong(xslotinfo::kBlocks);
  filptr lockblock;
  ctofptrC(wideptrs(), info.b + xslotinfo::kLockBlock, lockblock);
  // The counts are the stored ones, which a damaged record may hold at any
  // value: their sum stops at the largest count (no file has that many
  // blocks) instead of running over.
  auto addblocks = [&blocks](int32_t n) { blocks = n > INT32_MAX - blocks ? INT32_MAX : blocks + n; };
  if (blocks >= 0 && lockblock.segment != 0) addblocks(1);
  const int32_t total = info.getlong(xslotinfo::kDataBytes);
  averageLength = records > 0 ? total / records : maximumLength;
  if (averageLength > maximumLength) maximumLength = averageLength;

  if (!hislot || !hicrb) return;
  hicrb->recset(0);
  hicrb->setlong(kHI2, number);
  int16_t r = dirfind(hislot, 4, tr, hicrb, kIndexIdxSlot);
  walkseen seen;
  for (int32_t steps = 0; (r == 0 || r == tqindex::kExact) && hicrb->getlong(kHI2) == number && steps < kMaxWalk;
       ++steps) {
    if (seen.again(hicrb->currpos())) break;
    uchar header[tqindex::kHeaderLen];
    getbytes(hicrb, kHI4, header, tqindex::kHeaderLen);
    const int32_t count = xlongat(header + kIndexHeaderBlocks);
    if (count < 0) {
      if (records > 0) blocks = -1;
    } else if (blocks >= 0) {
      addblocks(count);
    }
    r = dirfind(hislot, 2, tr, hicrb, kIndexIdxSlot);
  }
}

void tqdbase::getindexname(tqtrans* tr, int32_t index, strxxx& text) {
  rowtrans rows(this, tr);
  text.clear();
  keeperr keep(tr);
  const dirview still(this, tr);
  if (!seqfind(hislot, tr, hicrb, kIndexIdxSeq, index)) return;
  const int32_t slotno = hicrb->getlong(kHI2);
  cdeftype key(ordering());
  {
    fldval copy;
    fldval& v = colvalue(hicrb, kHI5, copy);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    if (v.gettype() == kBinary) v.getbinary(p, n, lock);
    if (!p || n <= 0 || !key.setupfromxindp(p, n)) return;
  }
  const short count = key.getitemcount();
  if (count <= 0 || count > cdeftype::kMaxItems) return;
  // The slot's directory record is read for the first item that needs it
  // (a column's name, a connection's parent): an index of the record
  // sequence alone is named without it.
  xslotinfo info;
  bool onslot = false;
  auto slotrecord = [&] {
    if (onslot) return;
    onslot = true;
    if (!seqfind(hsslot, tr, hscrb, kSlotIdxSeq, slotno)) hscrb->recset(0);
    getinfo(hscrb, info);
  };

  // The parts while the directory row stands on the slot: its columns'
  // names; a connection's part names the parent slot, looked up once the
  // definition is no longer needed (the lookup moves the row).
  struct itempart {
    str255 text;
    int32_t parent = 0;
  };
  // On the stack: a key has at most nine items, and every question about
  // an index name would otherwise allocate them.
  itempart all[cdeftype::kMaxItems];
  const std::span<itempart> parts(all, static_cast<size_t>(count));
  {
    // Decoded only for a key with a column among its items.
    rdeftype* def = nullptr;
    bool decoded = false;
    for (short i = 1; i <= count; ++i) {
      crbtype* row = nullptr;
      short field = 0, len = 0, start = 0;
      dfttype type = 0;
      uchar upper = 0, descending = 0, nomarker = 0;
      if (!key.getitem(i, row, field, type, len, start, upper, descending, nomarker)) continue;
      itempart& part = parts[static_cast<size_t>(i - 1)];
      if (field > 0) {
        if (!decoded) {
          slotrecord();
          def = viewdef(hscrb);
          decoded = true;
        }
        if (def && field <= def->fldcnt()) def->getname(field, part.text);
      } else if (field <= -2 && field >= -1 - xslotinfo::kMaxConnections) {
        slotrecord();
        part.parent = info.connection(static_cast<short>(-field - 1));
      } else if (field == -1) {
        if (!(i == count && count > 1)) rstr(kResSeqColumn, part.text);
      }
    }
  }

  str255 out;
  bool any = false;
  for (itempart& part : parts) {
    if (part.parent != 0) {
      str255 pname;
      getslotname(tr, part.parent, pname);
      if (!pname.empty()) {
        rstr(kResConnColumn, part.text);
        part.text.insertstr(pname);
      }
    }
    if (part.text.empty()) continue;
    if (any) out.concat(',', kCsetNative);
    out.concat(part.text);
    any = true;
  }
  text.set('(', kCsetNative);
  text.concat(out);
  text.concat(')', kCsetNative);
}

bool slotoldlayout(tqdbase* db, tqtrans* tr, int32_t number, uchar& old) {
  rowtrans rows(db, tr);
  old = 0;
  if (!db) return false;
  keeperr keep(tr);
  if (!seqfind(db->hsslot, tr, db->hscrb, kSlotIdxSeq, number)) return false;
  xslotinfo info;
  getinfo(db->hscrb, info);
  old = info.b[xslotinfo::kOldLayout] ? 1 : 0;
  return true;
}

void tqdbase::getDataFileItemRef(fldval& value) {
  // The first user channel of this process's client on this file names it;
  // the item class of data files lives in the notation layer.
  for (tqchan* chan = dmcNextchan(nullptr, 1); chan; chan = dmcNextchan(chan, 1)) {
    if (chan->dbase() != this) continue;
    if (tqitemref* item = dmrMakeDatafileitem(chan)) value.setitemref(item, 1);
    return;
  }
}

// ---------------------------------------------------------------------------
// Creating a slot

// The directory record keeps a copy of the definition (putdef): the
// caller's stays the caller's, whether the slot is made or not.
tqslot* tqdbase::newslot(tqtrans* tr, strxxx& name, rdeftype* def, uchar ignorecase, int32_t number) {
  rowtrans rows(this, tr);
  if (!tr) return nullptr;
  tqtrans* work = nullptr;
  short code = starttrans(tr, work);
  if (code) {
    tr->seterr(code, 0);
    return nullptr;
  }
  rows.use(work);
  tqslot* result = nullptr;
  tqslot* displaced = nullptr;
  bool made = false;
  if (!hsslot || !hislot || !hscrb || !hicrb) code = kErrDirBootstrap;
  if (!code && (!readhead(work, 0, 1) || !hsslot->readslot(work, 0, 1) || !hislot->readslot(work, 0, 1)))
    code = kErrDirPending;
  if (!code && number != 0) {
    for (tqslot* s = slots; s; s = s->next())
      if (s->number() == number) {
        displaced = s;
        s->setnumber(0);
        break;
      }
  } else if (!code) {
    result = getslot(work, name, 1, ignorecase);
    if (!result && work->geterr()) code = kErrDirPending;
  }

  // A read-only file gets no new slot (one of the name is found as it is).
  if (!code && !result && isreadonly()) code = kErrReadOnlyFile;
  if (!code && !result) {
    // The slot's directory record.
    hscrb->recset(0);
    puttext(hscrb, kHS2, name);
    putnow(hscrb, kHS8);
    code = putdef(hscrb, def);
    xslotinfo info;
    short connections = 0;
    if (def) {
      short pos = 0;
      str255 parent;
      while (connections < xslotinfo::kMaxConnections && def->nextconnection(pos, parent))
        info.setconnection(++connections, -1);
    }
    putinfo(hscrb, info);
    if (!code) code = hsslot->insert(work, hscrb, 1, number);
    if (!code) {
      // A number that already has an object (a damaged counter gave out a
      // number in use) gives no new slot: that object is neither handed out
      // as the new one nor dropped with a failed add.
      const int32_t seq = hscrb->getsfval(-1);
      result = getslot(work, seq, 0) ? nullptr : getslot(work, seq, 1);
      if (!result) code = work->geterr() ? kErrDirPending : kErrSlotMissing;
      made = result != nullptr;
    }
    // Its indexes: the record sequence, one per connection, then those of
    // the record definition in order.
    if (!code) {
      finfotype seq;
      seq.type = kSequence;
      if (!result->newindex(work, -1, seq, 0, 1, 0, 0)) code = kErrDirPending;
      for (short c = 1; !code && c <= connections; ++c)
        if (!result->newindex(work, static_cast<short>(-1 - c), seq, 1, 0, 0, 0)) code = kErrDirPending;
      const short count = def ? def->indcnt() : 0;
      for (short n = 1; !code && n <= count; ++n) {
        cdeftype key(ordering());
        uchar unique = 0;
        def->getind(n, unique, key);
        str255 iname;
        def->getindname(n, iname);
        if (!result->newindex(work, unique, key, 0, iname)) code = kErrDirPending;
      }
    }
  }
  if (displaced) displaced->setnumber(number);
  // A step that failed without saying why must not finish as a success.
  if (code == kErrDirPending && !work->geterr()) code = kErrSlotMissing;
  code = finishchange(this, tr, work, code);
  if (code) {
    tr->seterr(code, 0);
    // Nothing of the new slot reached the file: its object goes too.
    if (made) delslot(result);
    return nullptr;
  }
  fldval df;
  getDataFileItemRef(df);
  callbrowser("$v4_newslot", &df);
  if (gWatch) gWatch->newSlot(this, result->number());
  return result;
}

// ---------------------------------------------------------------------------
// Changing a slot's directory record

namespace {

// The slot object in use of a number, null when none.
tqslot* inuse(tqslot* list, int32_t number) {
  for (tqslot* s = list; s; s = s->next())
    if (s->number() == number) return s;
  return nullptr;
}

}  // namespace

int16_t tqdbase::setslotname(tqtrans* tr, int32_t number, const str255& name) {
  rowtrans rows(this, tr);
  if (refusechange(this, tr)) return kErrReadOnlyFile;
  if (!tr) return kErrDirPending;
  tqtrans* work = nullptr;
  short code = starttrans(tr, work);
  if (code) return code;
  rows.use(work);
  str255 oldname;
  if (!hsslot || !hscrb || !readhead(work, 0, 1) || !hsslot->readslot(work, 0, 1))
    code = kErrDirPending;
  else if (!seqfind(hsslot, work, hscrb, kSlotIdxSeq, number))
    code = kErrSlotMissing;
  else {
    gettext(hscrb, kHS2, oldname);
    if (getsystem(hscrb)) {
      code = kErrSystemSlotChange;
    } else if (oldname.compare(name) != 0) {
      puttext(hscrb, kHS2, name);
      code = hsslot->update(work, hscrb, 1);
      if (!code)
        if (tqslot* s = inuse(slots, number)) s->setname(name);
    }
  }
  code = finishchange(this, tr, work, code);
  fldval p1, p2, p3, df;
  p1.setlong(number);
  p2.setchar(oldname, 0);
  p3.setchar(name, 0);
  getDataFileItemRef(df);
  callbrowser("$v4_slotnamechange", &p1, &p2, &p3, &df);
  if (gWatch) gWatch->setSlotName(this, number);
  return code;
}

int16_t tqdbase::setuniquelock(tqtrans* tr, int32_t number, uchar on) {
  rowtrans rows(this, tr);
  if (refusechange(this, tr)) return kErrReadOnlyFile;
  if (!tr) return kErrDirPending;
  on = on ? 1 : 0;
  tqtrans* work = nullptr;
  short code = starttrans(tr, work);
  if (code) return code;
  rows.use(work);
  str255 name;
  if (!hsslot || !hscrb || !readhead(work, 0, 1) || !hsslot->readslot(work, 0, 1))
    code = kErrDirPending;
  else if (!seqfind(hsslot, work, hscrb, kSlotIdxSeq, number))
    code = kErrSlotMissing;
  else {
    gettext(hscrb, kHS2, name);
    xslotinfo info;
    getinfo(hscrb, info);
    if (getsystem(hscrb)) {
      code = kErrSystemSlotChange;
    } else if ((info.b[xslotinfo::kUniqueLocks] ? 1 : 0) != on) {
      info.b[xslotinfo::kUniqueLocks] = on;
      putinfo(hscrb, info);
      code = hsslot->update(work, hscrb, 1);
      if (!code)
        if (tqslot* s = inuse(slots, number)) s->setuniquelocks(on);
    }
  }
  code = finishchange(this, tr, work, code);
  fldval p1, p2, p3, df;
  p1.setlong(number);
  p2.setchar(name, 0);
  p3.setlong(on);
  getDataFileItemRef(df);
  callbrowser("$v4_slotuniquechange", &p1, &p2, &p3, &df);
  if (gWatch) gWatch->setUniqueLock(this, number);
  return code;
}

// ---------------------------------------------------------------------------
// Deleting slots

int16_t tqdbase::candeleteslots(tqtrans* tr, int32_t* list, int32_t& blocked, int32_t& blocking) {
  rowtrans rows(this, tr);
  if (isreadonly()) return 0;
  blocked = blocking = 0;
  if (!tr) return kErrDirPending;
  tqtrans* work = nullptr;
  short code = starttrans(tr, work);
  if (code) return code;
  rows.use(work);
  if (!hsslot || !hscrb || !readhead(work, 0, 1) || !hsslot->readslot(work, 0, 1)) code = kErrDirPending;
  // A connection not resolved yet (entry -1) names its parent only in the
  // record definition, by the parent's name; it resolves to that slot the
  // next time the connections are checked, so it binds the parent as
  // firmly as a resolved one. The listed slots' names are read first,
  // since the walk may meet a connecting slot before the slot it names.
  struct listed {
    int32_t number;
    str255 name;
  };
  std::vector<listed> names;
  const int32_t count = list && list[0] > 0 ? list[0] : 0;
  for (int32_t k = 1; !code && k <= count; ++k) {
    if (list[k] <= 0 || !seqfind(hsslot, work, hscrb, kSlotIdxSeq, list[k])) continue;
    listed l{list[k], {}};
    gettext(hscrb, kHS2, l.name);
    names.push_back(l);
  }
  int32_t n = 0;
  while (!code && nextslot(work, n)) {
    xslotinfo info;
    getinfo(hscrb, info);
    if (inlist(list, n)) {
      tqslot* s = inuse(slots, n);
      if ((s && s->issystem()) || getsystem(hscrb))
        code = kErrSystemSlotDelete;
      else if (s && s->crbs())
        code = kErrSlotInUse;
      continue;
    }
    bool unresolved = false;
    for (short c = 1; c <= xslotinfo::kMaxConnections; ++c) unresolved |= info.connection(c) == -1;
    // Connection c is the c-th connection of the definition.
    str255 pnames[xslotinfo::kMaxConnections];
    if (unresolved)
      if (rdeftype* def = viewdef(hscrb)) {
        short cursor = 0, c = 0;
        while (c < xslotinfo::kMaxConnections && def->nextconnection(cursor, pnames[c])) ++c;
      }
    for (short c = 1; !code && c <= xslotinfo::kMaxConnections; ++c) {
      int32_t parent = info.connection(c);
      if (parent == -1) {
        parent = 0;
        const str255& pname = pnames[c - 1];
        for (const listed& l : names)
          if (!pname.empty() && l.name.compare(pname, 1) == 0) {
            parent = l.number;
            break;
          }
      }
      if (parent > 0 && inlist(list, parent)) {
        code = kErrSlotConnected;
        blocked = parent;
        blocking = n;
      }
    }
  }
  return finishtrans(tr, work, code);
}

int16_t tqdbase::deleteslots(tqtrans* tr, int32_t* list) {
  rowtrans rows(this, tr);
  if (refusechange(this, tr)) return kErrReadOnlyFile;
  if (!tr) return kErrDirPending;
  const int32_t count = list && list[0] > 0 ? list[0] : 0;
  tqtrans* work = nullptr;
  short code = starttrans(tr, work);
  if (code) return code;
  rows.use(work);
  if (!hsslot || !hscrb || !hislot || !hicrb || !readhead(work, 0, 1) || !hsslot->readslot(work, 0, 1))
    code = kErrDirPending;

  // Nothing is deleted unless every listed slot may go: a system slot (the
  // directories themselves) or a slot in use stops the whole deletion
  // before it starts.
  for (int32_t k = 1; !code && k <= count; ++k) {
    tqslot* s = getslot(work, list[k], 1);
    if (!s) {
      if (work->geterr()) code = kErrDirPending;
      continue;
    }
    if (s->issystem() || (seqfind(hsslot, work, hscrb, kSlotIdxSeq, list[k]) && getsystem(hscrb)))
      code = kErrSystemSlotDelete;
    else if (s->crbs())
      code = kErrSlotInUse;
  }

  // The first error met while deleting is the answer and ends the
  // deletion: the transaction ends with it pending, so that none of its
  // changes is kept (what a write-out put on the disk before the failure
  // goes back), and no directory is left with an entry for a record that a
  // failed step had already freed.
  short first = 0;
  auto note = [&](short e) {
    if (e == kErrDirPending || e == 0) e = work->geterr();
    if (!e) e = kErrDirPending;
    if (!first) first = e;
    work->clearerr();
  };
  int32_t* gone = new (std::nothrow) int32_t[static_cast<std::size_t>(count) + 1];
  str255* names = new (std::nothrow) str255[static_cast<std::size_t>(count) + 1];
  if (!gone || !names) code = kErrDirNoMemory;
  int32_t ngone = 0;
  for (int32_t k = 1; !code && !first && k <= count; ++k) {
    tqslot* s = getslot(work, list[k], 1);
    if (!s) {
      if (work->geterr()) note(0);
      continue;
    }
    s->setdeleting(1);
    // Its records and index contents, its slot directory record and its
    // index directory records go in one commit, so that a failure (or a
    // crash) anywhere leaves the slot whole, or gone with everything of it.
    if (!s->emptyall(work)) {
      note(0);
      s->setdeleting(0);
      continue;
    }
    if (!seqfind(hsslot, work, hscrb, kSlotIdxSeq, s->number())) {
      note(work->geterr() ? 0 : kErrSlotMissing);
      s->setdeleting(0);
      continue;
    }
    short e = hsslot->deleet(work, hscrb, 1);
    if (e) {
      note(e);
      s->setdeleting(0);
      continue;
    }
    while (tqindex* idx = s->indexes()) {
      const int32_t ino = idx->number();
      s->delindex(idx);
      if (!seqfind(hislot, work, hicrb, kIndexIdxSeq, ino)) {
        if (work->geterr()) note(0);
        continue;
      }
      e = hislot->deleet(work, hicrb, 1);
      if (e) {
        note(e);
        break;
      }
    }
    if (first) {
      s->setdeleting(0);
      continue;
    }
    // The slot's own record is gone: the emptied counts and index headers
    // are not saved into it. Should the commit fail, the finish reads the
    // slot back from the disk, which then still holds it whole.
    s->forgetchanges();
    e = work->writeblks(1);
    if (e) {
      note(e);
      s->setdeleting(0);
      continue;
    }
    names[ngone] = s->name();
    gone[++ngone] = list[k];
    delslot(s);
  }
  if (!code) code = first;
  if (first) work->seterr(first, 1);
  // In the caller's transaction the error stays pending, as after a failed
  // rename: the caller's finish answers it, and what the failed step had
  // changed since the last step reached the disk goes back.
  code = finishchange(this, tr, work, code);
  if (gone && names) {
    gone[0] = ngone;
    for (int32_t k = 1; k <= ngone; ++k) {
      fldval p1, p2, df;
      p1.setlong(gone[k]);
      p2.setchar(names[k - 1], 0);
      getDataFileItemRef(df);
      callbrowser("$v4_slotdeleted", &p1, &p2, &df);
    }
    if (gWatch && ngone) gWatch->deleteSlots(this, gone);
  }
  delete[] gone;
  delete[] names;
  return code;
}

// ---------------------------------------------------------------------------
// Dropping indexes

int16_t tqdbase::dropindexes(tqtrans* tr, int32_t number) {
  rowtrans rows(this, tr);
  if (refusechange(this, tr)) return kErrReadOnlyFile;
  if (!tr) return kErrDirPending;
  tqtrans* work = nullptr;
  short code = starttrans(tr, work);
  if (code) return code;
  rows.use(work);
  tqslot* s = nullptr;
  if (!datalock(work, 1))
    code = kErrDirPending;
  else if (!(s = getslot(work, number, 1)))
    code = work->geterr() ? kErrDirPending : kErrNoSuchSlot;
  else if (!s->readslot(work, 0, 1))
    code = kErrDirPending;
  else {
    for (tqindex* idx = s->indexes(); idx; idx = idx->next()) {
      if (idx->firstfield() == -1) continue;
      idx->clearind(work);
      idx->setdropped(1);
      idx->writeindex(work, 1);
    }
  }
  return finishtrans(tr, work, code);
}

// ---------------------------------------------------------------------------
// The definition a reorganisation stores

int16_t storeslotdef(tqdbase* db, tqtrans* tr, tqslot* s, rdeftype* def, uchar stamp, const xslotinfo* table) {
  if (!db->hsslot || !db->hscrb || !s || s->record().segment == 0) return kErrSlotMissing;
  rowtrans rows(db, tr);
  if (!db->hsslot->readslot(tr, 0, 1)) return kErrDirPending;
  if (db->hsslot->readdirrec(tr, db->hscrb, s->record())) return kErrSlotMissing;
  if (table) {
    // Only the connection table is taken: the counts and chain heads are
    // the slot object's, which saves them with the slot.
    xslotinfo info;
    info.fromrow(db->hscrb, 255);
    std::memcpy(info.b + xslotinfo::kConnections, table->b + xslotinfo::kConnections,
                4 * xslotinfo::kMaxConnections);
    putinfo(db->hscrb, info);
  }
  if (const short err = putdef(db->hscrb, def)) return err;
  putnow(db->hscrb, kHS9);
  if (stamp) putnow(db->hscrb, kHS10);
  const int16_t err = db->hsslot->simpleupdate(tr, db->hscrb, 0);
  if (err) return tr->geterr() ? tr->geterr() : err == kRecBroken ? kErrSlotMissing : err;
  db->definitionchanged();
  return 0;
}
