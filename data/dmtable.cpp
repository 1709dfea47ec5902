// Sorted tables: the table base and its transaction's list, index-order
// scans with the record test, parent-index scans through connection
// indexes, loading of connected parents, and the sort into a buffer.

#include "data/dmtable.h"

#include <cassert>
#include <cstring>
#include <unordered_map>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttable.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/fastcalc.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/userbreak.h"

namespace {

// Each transaction's newest table. Only touched by the stack that holds the
// execution turn (see threadCritical), which owns the transaction.
std::unordered_map<tqtrans*, tqtable*>& newest() {
  static std::unordered_map<tqtrans*, tqtable*> map;
  return map;
}


// A null row and a row without a slot both give null here, so callers have a single result to
// test.
tqslot* slotof(crbtype* row) { return row && row->getslot() ? asslot(row->getslot()) : nullptr; }

// The record's file pointer in its four bytes, and back (segment 0: none).
void packptr(const filptr& f, uchar* p) {
  uchar* q = p;
  cfmfptrC(1, f, q);
}
filptr unpackptr(const uchar* p) {
  filptr f;
  ctofptrC(1, p, f);
  return f;
}


// A buffer that a table may use: bound to a slot, in a data-file mode.
int16_t usable(crbtype* row) {
  // The slot is tested before the mode, so a null row ends here and rowkind is never asked of it.
  if (!slotof(row)) return kErrTabNoBuffer;
  if (row->rowkind() > 1) return kErrTabMode;
  return 0;
}

}  // namespace

// Slots are compared, not buffers, so two buffers bound to the same slot count as the same parent.
// When a parent is reached by several connections, the lowest number wins. The result 0 also
// covers a buffer without a slot.
short dmconnectionto(tqtrans* tr, crbtype* main, crbtype* parent) {
  tqslot* ms = slotof(main);
  tqslot* ps = slotof(parent);
  if (!ms || !ps) return 0;
  // The connections have to be resolved before conncount and connected are asked.
  ms->resolveconns(tr, locptype{});
  for (short k = 1; k <= ms->conncount(); ++k)
    if (ms->connected(k) == ps) return k;
  return 0;
}

// ---------------------------------------------------------------------------
// Sort fields

int16_t dmsortfieldsof(tqtrans* tr, stfldtype& fields, std::vector<dmsortfield>& out) {
  out.clear();
  // The count is clamped at both ends: a negative one gives no fields, and one above kMaxItems is
  // cut to kMaxItems, so the loop stays within the range a key can take.
  const short count = fields.count < 0 ? 0 : (fields.count > cdeftype::kMaxItems ? cdeftype::kMaxItems : fields.count);
  for (short i = 0; i < count; ++i) {
    stflditem& it = fields.items[i];
    dmsortfield f;
    f.descending = it.descending;
    f.upper = it.upper;
    if (it.calc) {
      // Compiled once, here, where the compiler can: every record's key
      // evaluates it.
      it.calc->makefast();
      f.calc = it.calc;
    } else {
      crbtype* row = nullptr;
      // On this return out still holds the fields made before the failing one, so a caller must go
      // by the result and not by the list.
      if (!tr || !tr->getcrb(it.ref, row, 0, 0, 0) || !row) return kErrTabNoBuffer;
      f.row = row;
      f.field = it.ref.getxn1();
    }
    out.push_back(f);
  }
  return 0;
}

// Adds the parts in list order, so the first field sorts strongest. Fields that cannot be added
// are passed over without an error, and the result is true as long as one part was made.
bool dmsortkey(const std::vector<dmsortfield>& fields, cdeftype& key) {
  key.clearitems();
  key.setmaxkeylen(500);
  for (const dmsortfield& f : fields) {
    if (key.getitemcount() >= cdeftype::kMaxItems) break;
    if (f.calc) {
      key.additem(f.calc, 0, f.upper, f.descending, 0);
      continue;
    }
    if (!f.row || f.field < 1) continue;
    finfotype info;
    f.row->getftyp(locptype{}, f.field, info, 1);
    // Upper case takes effect for character types only (additem sees to it).
    const uchar upper = f.upper;
    if (!key.additem(f.row, f.field, info, 0, 0, upper, f.descending, 0)) {
      // A long character field is sorted on its start.
      const short room = static_cast<short>(key.getmaxkeylen() - key.getkeylen() - 1);
      if (room > 1) key.additem(f.row, f.field, info, room < 100 ? room : 100, 0, upper, f.descending, 0);
    }
  }
  return key.getitemcount() > 0;
}

// ---------------------------------------------------------------------------
// The table base and the transaction's list

tqtable::tqtable(tqtrans* tr) { link(tr); }

// Does nothing to the list when dmEndtables has already detached the table, as mTrans is null
// then.
tqtable::~tqtable() { unlink(); }

// The table becomes the newest of the list it joins, whatever its place was in the old one.
void tqtable::settrans(tqtrans* tr) {
  unlink();
  link(tr);
}

// The table must be in no list, which the assertion checks. A null transaction leaves it unlisted.
void tqtable::link(tqtrans* tr) {
  assert(!mTrans && !mOlder && !mNewer);
  mTrans = tr;
  if (!tr) return;
  // The reference is to the map's own entry, created as null for a transaction's first table, so
  // assigning head below changes the list itself.
  tqtable*& head = newest()[tr];
  mOlder = head;
  if (head) head->mNewer = this;
  head = this;
}

void tqtable::unlink() {
  if (!mTrans) return;
  auto& map = newest();
  auto it = map.find(mTrans);
  // The neighbours are joined first. With C newest, then B, then A, removing B links C to A and
  // leaves the map alone; removing C makes B the head; removing the last table erases the entry,
  // so the map keeps no key for a transaction without tables.
  if (mNewer) mNewer->mOlder = mOlder;
  if (mOlder) mOlder->mNewer = mNewer;
  if (it != map.end() && it->second == this) {
    if (mOlder) it->second = mOlder;
    else map.erase(it);
  }
  mTrans = nullptr;
  mOlder = mNewer = nullptr;
}

int16_t tqtable::sortbuffer(cdeftype& key, const dmsortbuf::refillproc& refill, uchar shown, uchar breakAllowed) {
  if (shown) {
    workwind(nullptr, breakAllowed, 0, kMsgBuildingTable, nullptr, 0, 0, nullptr);
    workinc(0, 0, 0);
  }
  // A failed sort returns with the keys still held; the callers decide what happens to the buffer.
  const int16_t r = mBuf.sort(key, refill, breakAllowed);
  if (r) return r;
  mBuf.dropkeys();
  // Standing before the first row makes a following "next" deliver row 1.
  mPosition = 0;
  return 0;
}

bool tqtable::breakturn(uchar breakAllowed) {
  constexpr int32_t kBreakTicks = 20;
  // The turn count belongs to the table and runs on across fetches, so many short fetches still
  // reach a clock read. Turns 0, 64, 128 and so on go on to timedesc; the others return at once
  // unless a break test is due.
  if (!breaktestdue() && mTurns++ % kTurnsPerClock != 0) return false;
  return timedesc(breakAllowed, kBreakTicks, 0);
}

// Only the position moves here; reading the record is left to the caller. Modes 4 and 5 without
// ends, and unknown modes, leave the position as it was.
bool tqtable::stepsorted(fpmode mode, uchar ends) {
  const int32_t count = mBuf.count();
  switch (mode) {
    case 0: mPosition = 1; break;
    case 1: mPosition = count; break;
    case 2: ++mPosition; break;
    case 3: --mPosition; break;
    case 4:
      if (!ends) return false;
      mPosition = 1;
      break;
    case 5:
      if (!ends) return false;
      mPosition = count;
      break;
    default: return false;
  }
  // One test covers an empty buffer and both ends. With 3 rows and position 3, "next" gives 4,
  // which becomes 0 and false; another "next" then starts again at row 1.
  if (mPosition < 1 || mPosition > count) {
    mPosition = 0;
    return false;
  }
  return true;
}

tqtable* dmNewesttable(tqtrans* tr) {
  auto& map = newest();
  // Looked up with find, because indexing the map would create an entry for a transaction that has
  // no tables.
  auto it = map.find(tr);
  return it == map.end() ? nullptr : it->second;
}

// Detaches the tables but does not destroy them: whoever holds one still has to dispose of it, and
// dmFetch answers kTabNoRecord for it from now on.
void dmEndtables(tqtrans* tr) {
  auto& map = newest();
  auto it = map.find(tr);
  if (it == map.end()) return;
  for (tqtable* t = it->second; t;) {
    // The link is saved first, since the next lines clear it.
    tqtable* older = t->mOlder;
    t->mOlder = t->mNewer = nullptr;
    t->mTrans = nullptr;
    t = older;
  }
  map.erase(it);
}

// ---------------------------------------------------------------------------
// Making a sorted table

tqstable::tqstable(tqtrans* tr, dmstableparms parms, int16_t& err) : tqtable(tr), mP(std::move(parms)) {
  err = usable(mP.main);
  if (err) return;
  if (!mP.indexrow) mP.indexrow = mP.main;
  if (mP.indexfield == 0) {
    // Free choice: the main file's record-sequence index.
    mP.indexrow = mP.main;
    mIndex = mP.main->getindex(1);
  } else {
    err = usable(mP.indexrow);
    if (err) return;
    mIndex = mP.indexrow->findindex(mP.indexfield, 0, 0, 0, 0);
    if (mIndex && mP.indexrow != mP.main) {
      // An index of another file can order the main file only through a connection between the
      // two; without one the index is dropped, which ends in kErrTabNoIndex below.
      mParentNo = dmconnectionto(tr, mP.main, mP.indexrow);
      if (!mParentNo) mIndex = nullptr;
    }
  }
  if (mIndex && mParentNo) {
    // The connection index is what leads from a parent record back to its main records (see
    // setprm), so a parent index is of no use without it.
    mConnIndex = mP.main->getconnixn(mParentNo);
    if (!mConnIndex) mIndex = nullptr;
  }
  if (!mIndex) {
    err = kErrTabNoIndex;
    return;
  }
  // The search may choose a better index (it is asked to keep the table's
  // own unless the choice is free).
  if (mP.choose) {
    short pno = 0;
    tqindex* ix = nullptr;
    uchar desc = 0;
    // The choice is taken over as a whole or not at all. A connection number that matches none of
    // the parent buffers, an index the row has no key buffer for, or a missing connection index
    // leaves the table on the index found above.
    if (mP.choose(mP.indexfield == 0 ? 1 : 0, mIndex->index, pno, ix, desc) && ix) {
      crbtype* row = pno == 0 ? mP.main : nullptr;
      for (size_t i = 0; !row && i < mP.parents.size(); ++i)
        if (dmconnectionto(tr, mP.main, mP.parents[i]) == pno) row = mP.parents[i];
      crbind* ib = row ? row->getindex(ix) : nullptr;
      crbind* conn = pno ? mP.main->getconnixn(pno) : nullptr;
      if (ib && (!pno || conn)) {
        mP.indexrow = row;
        mIndex = ib;
        mParentNo = pno;
        mConnIndex = conn;
        mDescending = desc;
        mSearchChose = 1;
      }
    }
  }
  if (mP.sort.size() > static_cast<size_t>(cdeftype::kMaxItems)) mP.sort.resize(cdeftype::kMaxItems);
  // This comes last because the sort reads through the index, parent number and direction settled
  // above.
  err = maybesort();
}

tqstable::~tqstable() = default;

tqindex* tqstable::orderindex() const { return mIndex ? mIndex->index : nullptr; }

// ---------------------------------------------------------------------------
// Parents and the record test

int16_t tqstable::loadparents(crbtype*& row, uchar lock) {
  crbtype* main = row ? row : mP.main;
  tqslot* ms = slotof(main);
  if (!ms) return kErrTabNoBuffer;
  if (!mP.parents.empty() || mP.indexrow != mP.main) {
    ms->resolveconns(mTrans, locptype{});
    for (short k = 1; k <= ms->conncount(); ++k) {
      tqslot* ps = ms->connected(k);
      if (!ps) continue;
      crbtype* prow = nullptr;
      // The index row goes before the parents list, so with a parent index the buffer that drives
      // the scan is the one kept in step.
      if (mP.indexrow != mP.main && slotof(mP.indexrow) == ps) prow = mP.indexrow;
      for (size_t i = 0; !prow && i < mP.parents.size(); ++i)
        if (slotof(mP.parents[i]) == ps) prow = mP.parents[i];
      if (!prow || prow->rowkind() >= 2) continue;
      // Field -1 is the record's own sequence number, so connection 1 is read from field -2,
      // connection 2 from field -3, and so on.
      const int32_t seq = main->getsfval(static_cast<short>(-(k + 1)));
      // A buffer that holds the connected record, decoded and unchanged,
      // stays as it is.
      if (seq && prow->hasrecord() && prow->seqno() == seq && prow->datavalid() && !prow->isaltered()) continue;
      // Zero means no connected record. The buffer is reset so that the parent of the previous
      // main record does not remain in it.
      if (!seq) {
        prow->recset(0);
        continue;
      }
      // A parent found before is read straight by its file pointer (which
      // never changes while the record exists; the record read is checked).
      const uint64_t memo = static_cast<uint64_t>(static_cast<uint16_t>(k)) << 32 | static_cast<uint32_t>(seq);
      auto known = mParentPos.find(memo);
      if (known != mParentPos.end() && ps->readrec(mTrans, prow, known->second, lock) == 0 && prow->hasrecord() &&
          prow->getsfval(-1) == seq)
        continue;
      prow->recset(0);
      prow->putsfval(-1, seq);
      // Mode 4 can land on a later record, so the result must be exact and the sequence number
      // must match. Otherwise the parent is left empty, and only codes from 100 up are passed on
      // as errors.
      const int16_t r = ps->find(4, mTrans, prow, 1, lock, nullptr, 0);
      if (r != tqindex::kExact || prow->getsfval(-1) != seq) {
        prow->recset(0);
        if (r >= 100) return r;
      } else {
        // Noted only after an exact find, so a missing parent is looked up again the next time.
        mParentPos[memo] = prow->currpos();
      }
    }
  }
  if (mP.calccolumns) {
    const int16_t r = docalcs();
    if (r) return r;
  }
  if (mP.calcs) return mP.calcs();
  return 0;
}

void dmcalccolumns(tqtrans* tr, const locptype& loc, std::vector<dmcalccolumn>& out) {
  out.clear();
  if (!tr) return;
  // The definition as the client has it: a file-class instance of the
  // number, else the variables of the location.
  rdeftype* def = nullptr;
  tqclient* client = tr->client();
  if (!client || !client->getffmt(tr, loc, kCalcColumnsFile, def) || !def) {
    def = nullptr;
    // Reached without a client too, or when the client has no definition. If this also fails, the
    // count below is 0 and the list stays empty.
    if (!dmcGetffmt(loc, kCalcColumnsFile, def)) def = nullptr;
  }
  const short count = def ? def->fldcnt() : 0;
  for (short n = 1; n <= count; ++n) {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t length = 0;
    hptrlock lock;
    def->getsrchcalc(n, kind, tokens, length, lock);
    // Fields without a calculation are passed over, so a column's place in the list says nothing
    // about its field number; c.field keeps that.
    if (!tokens || length <= 0) continue;
    dmcalccolumn c;
    c.field = n;
    c.tokens.assign(tokens, tokens + length);
    // Compiled once here when the compiler can, else kept as tokens.
    handle fast;
    short fastkind = kind;
    if (fastcalc::makefast(loc, kind, tokens, length, fastkind, fast)) {
      c.kind = fastkind;
      c.calc.assign(fast.data(), fast.data() + fast.used());
      fast.alloc(0);
    } else {
      c.kind = kind;
      c.calc = c.tokens;
    }
    out.push_back(std::move(c));
  }
}

int16_t dmevalcalccolumn(tqtrans* tr, const locptype& loc, const dmcalccolumn& c) {
  if (!tr) return 0;
  fldval* value = nullptr;
  int16_t err = tr->evalcalc(loc, c.kind, c.calc.data(), static_cast<int32_t>(c.calc.size()), value);
  if (err) return err;
  // No value and no error leaves the column's field as it was.
  if (!value) return 0;
  fldval result = *value;
  fldfnxn ref;
  ref.set(loc, kCalcColumnsFile, c.field);
  return tr->putfval(ref, result, 1);
}

int16_t tqstable::docalcs() {
  if (!mTrans) return 0;
  // A flag is kept instead of testing for an empty list, so a location without calculated columns
  // is asked for its definition once and not at each record.
  if (!mCalcColsRead) {
    mCalcColsRead = 1;
    dmcalccolumns(mTrans, mP.loc, mCalcCols);
  }
  for (const dmcalccolumn& c : mCalcCols)
    if (const int16_t err = dmevalcalccolumn(mTrans, mP.loc, c)) return err;
  return 0;
}

// The parents and columns come before the test because the test may read them. An empty test
// accepts the record.
int16_t tqstable::accept(uchar lock) {
  crbtype* m = mP.main;
  const int16_t r = loadparents(m, lock);
  if (r) return r;
  if (!mP.test) return 0;
  return mP.test();
}

// ---------------------------------------------------------------------------
// Index order

bool tqstable::keychanged() {
  uchar cur[256] = {};
  mP.indexrow->getival(mIndex, cur);
  cdeftype& k = mIndex->index->key();
  const short n = k.getitemcount();
  // A trailing field -1 is the sequence number, which differs between records that are otherwise
  // equal. It is left out of the comparison, so records 5 and 9 with the same name count as the
  // same key. A key made of field -1 alone is compared in full.
  const uchar allbutlast = n > 1 && k.item(n).field == -1 ? 1 : 0;
  return k.compare(cur, mStartKey, 0, allbutlast) != 0;
}

int16_t tqstable::setprm(uchar last, uchar lock) {
  tqslot* ms = slotof(mP.main);
  if (!ms) return kErrTabNoBuffer;
  const int32_t pseq = mP.indexrow->seqno();
  const short conn = static_cast<short>(-(mParentNo + 1));
  mP.main->recset(0);
  // The parent's sequence number is put in the connection field, so the find goes to that parent's
  // group in the connection index.
  mP.main->putsfval(conn, pseq);
  // The largest 32-bit sequence number places the search at the end of the group, so the find
  // backwards gives its last record.
  if (last) mP.main->putsfval(-1, 0x7FFFFFFF);
  const int16_t r = ms->find(last ? 5 : 4, mTrans, mP.main, mConnIndex, lock, nullptr, 0);
  // Running off the connection index means only that this parent has no records. It becomes 1, so
  // that gproc goes on to the next parent and does not end the scan.
  if (r != 0 && r != tqindex::kExact) return r == kTabNoRecord ? 1 : r;
  // The find may land in another group: for parent 7 without records it can stop at one of parent
  // 8, which counts as none.
  return mP.main->getsfval(conn) == pseq ? 0 : 1;
}

int16_t tqstable::fconn(fpmode step, uchar lock, uchar breakAllowed) {
  tqslot* ms = slotof(mP.main);
  if (!ms) return kErrTabNoBuffer;
  const int32_t pseq = mP.indexrow->seqno();
  const short conn = static_cast<short>(-(mParentNo + 1));
  for (;;) {
    if (breakturn(breakAllowed)) return kTabBreak;
    const int16_t r = ms->find(step, mTrans, mP.main, mConnIndex, lock, nullptr, 0);
    if (r != 0 && r != tqindex::kExact) return r == kTabNoRecord ? 1 : r;
    // The connection index keeps a parent's records together, so the first one with another parent
    // number ends the group.
    if (mP.main->getsfval(conn) != pseq) return 1;
    const int16_t a = accept(lock);
    if (a != 1) return a;
  }
}

// The walk has two levels when the index is on a parent file: the outer loop steps the parent, and
// setprm and fconn step the main records connected to it. With an index on the main file each
// index step is itself a candidate.
int16_t tqstable::gproc(fpmode mode, uchar lock, uchar breakAllowed) {
  crbtype* ir = mP.indexrow;
  tqslot* is = slotof(ir);
  if (!is) return kErrTabNoBuffer;
  const uchar back = mode == 1 || mode == 3 || mode == 5;
  // Settles on the index row's record: parents (or, with a parent index,
  // the connected main records) and the test. 0, 1 move on, or the answer.
  auto settle = [&]() -> int16_t {
    if (!mParentNo) return accept(lock);
    // Walking backwards enters the group at its last record, so the order within a group turns
    // with the direction.
    int16_t r = setprm(back, lock);
    if (r) return r;
    r = accept(lock);
    if (r != 1) return r;
    // The group's end record failed the test, so the rest of the group is tried. A 1 from here
    // means that no record of it passes.
    return fconn(back ? 3 : 2, lock, breakAllowed);
  };
  // A step first uses up the current parent's group; only when that gives 1 does the loop below
  // move the index row.
  if (mode == 2 || mode == 3) {
    if (mParentNo) {
      const int16_t r = fconn(mode, lock, breakAllowed);
      if (r != 1) return r;
    }
  } else {
    mHaveStart = 0;
    // The start procedure is asked for mode 0 alone. Its 0 means the row is already placed and the
    // find is left out; its 1, like the preset value, leads to the ordinary find.
    int16_t r = mode == 0 && mP.start ? mP.start(ir, mIndex->index, lock) : 1;
    if (r == 1) r = is->find(mode, mTrans, ir, mIndex, lock, nullptr, 0);
    if (r != 0 && r != tqindex::kExact) return r;
    if (mP.equalkeys) {
      // With equal keys a find that is not exact has landed on a different key, so nothing
      // matches.
      if (r == 0 && (mode == 4 || mode == 5)) return kTabNoRecord;
      ir->getival(mIndex, mStartKey);
      mHaveStart = 1;
    }
    const int16_t s = settle();
    if (s != 1) return s;
  }
  const fpmode step = back ? 3 : 2;
  // A step without an earlier start takes the key now in the index row as the one to stay on. This
  // must precede the loop, which overwrites that key.
  if (mP.equalkeys && !mHaveStart) {
    ir->getival(mIndex, mStartKey);
    mHaveStart = 1;
  }
  for (;;) {
    if (breakturn(breakAllowed)) return kTabBreak;
    int16_t r = 1;
    if (mP.skip) {
      r = mP.skip(ir, mIndex->index, back, lock);
      if (r != 0 && r != 1) return r;
    }
    // Left out when the skip has already put the next record in the row; stepping again would pass
    // over it untested.
    if (r == 1) r = is->find(step, mTrans, ir, mIndex, lock, nullptr, 0);
    if (r != 0 && r != tqindex::kExact) return r;
    // Equal keys lie next to each other in the index, so the first different key ends the walk in
    // either direction.
    if (mP.equalkeys && keychanged()) return kTabNoRecord;
    const int16_t s = settle();
    if (s != 1) return s;
  }
}

// ---------------------------------------------------------------------------
// Sorting

int16_t tqstable::maybesort() {
  if (mP.sort.empty()) return 0;
  cdeftype key;
  // Without a usable key part the table stays in index order, and this is no error.
  if (!dmsortkey(mP.sort, key)) return 0;
  // Index order when every sort field is a field of one file, all in one
  // direction, and that file (the main file or a connected parent) has an
  // index whose leading parts are the sort fields.
  const dmsortfield& first = mP.sort[0];
  bool indexable = !first.calc && first.row;
  for (const dmsortfield& f : mP.sort)
    indexable = indexable && !f.calc && f.row == first.row && f.descending == first.descending;
  if (indexable) {
    const short pno = first.row == mP.main ? 0 : dmconnectionto(mTrans, mP.main, first.row);
    uchar desc = 0;
    crbind* ib = (first.row == mP.main || pno) ? first.row->findindex(&key, desc) : nullptr;
    crbind* conn = pno ? mP.main->getconnixn(pno) : nullptr;
    // A small file keeps the index its search chose unless the sort's is
    // compatible with it; a large one prefers reading in sort order.
    tqslot* ms = slotof(mP.main);
    const bool keepsearch = mSearchChose && ms && ms->records() <= kSmallFile && ib && ib->index &&
                            !ib->index->iscompatible(mIndex->index);
    // With equal keys the sort may use just the table's own index read forwards, because the start
    // key is compared as a key of that index. For a parent file the connection index is needed as
    // well. If a condition fails, the records are sorted in memory.
    if (ib && ib->index && !ib->index->ispartial1() && (!pno || conn) &&
        (!mP.equalkeys || (ib == mIndex && !desc)) && !keepsearch) {
      mP.indexrow = first.row;
      mIndex = ib;
      mParentNo = pno;
      mConnIndex = conn;
      mDescending = desc;
      return 0;
    }
  }
  mSorted = 1;
  const int16_t r = readrecs(key);
  if (r) {
    // After a failed read the rows gathered so far are dropped, so the table does not pass for a
    // sorted one.
    mBuf.clear();
    mSorted = 0;
  }
  return r;
}

int16_t tqstable::readrecs(cdeftype& key) {
  tqslot* ms = slotof(mP.main);
  const int64_t expected = ms ? ms->records() : 1;
  // A row is its sort key and a four-byte file pointer; the record itself is read again at the
  // fetch. The expected count is the whole file, as it is not known yet how many records pass.
  int16_t r = mBuf.alloc(key.getkeylen(), 4, expected, mP.limit);
  if (r) return r;
  const uchar shown = isworkwind() ? 1 : 0;
  if (shown) workwind(nullptr, mP.breakAllowed, 0, kMsgTabReading, nullptr, 0, 0, nullptr);
  // This goes to gproc directly, without the turning of modes in fetch, so a descending index
  // starts at the last record here. With equal keys the walk starts from the key already in the
  // buffer.
  fpmode mode = mP.equalkeys ? 4 : (mDescending ? 1 : 0);
  const fpmode step = mDescending ? 3 : 2;
  int32_t n = 0;
  uchar payload[4];
  for (;;) {
    r = gproc(mode, mP.lock, mP.breakAllowed);
    if (r) break;
    mode = step;
    if (shown && ++n % 20 == 0) workinc(20, 1, 0);
    packptr(mP.main->currpos(), payload);
    uchar* at = nullptr;
    r = mBuf.add(payload, at);
    if (r) return r;
    // Without a place for the key the row has its pointer alone, and the refill below can rebuild
    // the key from that.
    if (at) key.loadbuf(mP.main, at, 0, 0);
  }
  // Running out of records is the normal end; a break or an error must not lead to sorting part of
  // the file.
  if (r != kTabNoRecord) return r;
  auto refill = [&](const uchar* p, uchar* out) -> int16_t {
    // This overwrites the main buffer and its parents, so after the sort they need not hold any
    // particular row. The parents are loaded because a sort field may be read from them.
    const int16_t rr = ms->readrec(mTrans, mP.main, unpackptr(p), mP.lock);
    if (rr) return rr;
    crbtype* m = mP.main;
    const int16_t pr = loadparents(m, mP.lock);
    if (pr) return pr;
    key.loadbuf(mP.main, out, 0, 0);
    return 0;
  };
  return sortbuffer(key, refill, shown, mP.breakAllowed);
}

// ---------------------------------------------------------------------------
// Fetching

int16_t tqstable::sortedfetch(fpmode mode, uchar lock) {
  if (!stepsorted(mode, 1)) return kTabNoRecord;
  const filptr at = unpackptr(mBuf.payload(mPosition));
  if (at.segment == 0) return kTabNoPointer;
  tqslot* ms = slotof(mP.main);
  if (!ms) return kErrTabNoBuffer;
  const int16_t r = ms->readrec(mTrans, mP.main, at, lock);
  if (r) return r;
  crbtype* m = mP.main;
  return loadparents(m, lock);
}

int16_t tqstable::fetch(fpmode mode, uchar lock, uchar breakAllowed) {
  if (mSorted) return sortedfetch(mode, lock);
  // Flipping the lowest bit swaps first with last (0 and 1), next with previous (2 and 3), and 4
  // with 5. Sorted tables return before this, since their direction is already in the sort key.
  if (mDescending && mode >= 0 && mode <= 5) mode = static_cast<fpmode>(mode ^ 1);
  return gproc(mode, lock, breakAllowed);
}

// ---------------------------------------------------------------------------
// The client's calls

int16_t dmBuildtable(tqtrans* tr, dmstableparms parms, tqtable*& table) {
  table = nullptr;
  int16_t err = 0;
  tqstable* t = new (std::nothrow) tqstable(tr, std::move(parms), err);
  if (!t) return kErrTabMemory;
  if (err) {
    // Destroying the table also takes it out of the transaction's list, which it joined before the
    // error arose.
    delete t;
    return err;
  }
  table = t;
  return 0;
}

int16_t dmFetch(tqtable* table, fpmode mode, uchar lock, uchar breakAllowed) {
  // A table whose transaction has ended has nothing more to deliver: the
  // next find builds a new one.
  if (!table || !table->trans()) return kTabNoRecord;
  return table->fetch(mode, lock, breakAllowed);
}

void dmDisposetable(tqtable*& table) {
  delete table;
  // The caller's pointer is cleared, so disposing of it a second time does nothing.
  table = nullptr;
}
