// The row's key buffers: finding the buffer of an index, choosing an index
// for a field or a compare definition, and parent connections.

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "data/dfengine.h"
#include "data/vartables.h"

namespace {

// Index numbers 1 to 13 name the index on special field -n; higher numbers
// are an index's own number.
constexpr int32_t kLastSpecialIndex = 13;

}  // namespace

crbind* crbtype::getindex(tqindex* index) {
  for (crbind* e = mIndexes; e; e = e->next)
    if (e->index == index) return e;
  return nullptr;
}

// Numbers 1 to 13 are matched by first field and higher ones by the index's own number: 3 finds
// the index whose first field is -3, while 14 finds the one whose number() is 14. Entries without
// an index are skipped, and null means no match.
crbind* crbtype::getindex(int32_t number) {
  for (crbind* e = mIndexes; e; e = e->next) {
    if (!e->index) continue;
    if (number >= 1 && number <= kLastSpecialIndex ? e->index->firstfield() == -number
                                                     : e->index->number() == number)
      return e;
  }
  return nullptr;
}

// Connection c is looked up through the index on special field -(c + 1), so connection 1 uses
// field -2. A row without a slot has none.
crbind* crbtype::getconnixn(short c) {
  if (!mSlot) return nullptr;
  for (crbind* e = mIndexes; e; e = e->next)
    if (e->index && e->index->firstfield() == -(c + 1)) return e;
  return nullptr;
}

crbind* crbtype::findindex(short field, uchar e, uchar f, uchar g, uchar h) {
  // A sequence field shares the index of special field -1. The range test comes first because
  // field is used as a subscript of mFlds.
  if (field > 0 && field <= mFcnt && mFlds[field].type == kSequence) field = -1;
  crbind* accepted = nullptr;
  for (crbind* ib = mIndexes; ib; ib = ib->next) {
    tqindex* ix = ib->index;
    if (!ix || ix->firstfield() != field) continue;
    // A special field takes its first index as it is; the four flags are not consulted.
    if (field < 0) return ib;
    if (!ix->testxn(this, e, f, g, h)) continue;
    // An index that serves the field alone, without case folding, is the
    // best choice.
    if (ix->testxn(this, e, 1, 1, 0)) return ib;
    // The first index that passes the caller's flags is only a fallback: the loop goes on in case
    // a later one passes the stricter test above.
    if (!accepted) accepted = ib;
  }
  return accepted;
}

// Finds an index whose leading items cover the whole compare definition. descending is written
// only on a match, so on null the caller's value is unchanged.
crbind* crbtype::findindex(cdeftype* key, uchar& descending) {
  if (!key || key->getitemcount() < 1) return nullptr;
  struct item {
    crbtype* row = nullptr;
    short field = 0;
    dfttype type = 0;
    short len = 0;
    short start = 0;
    uchar upper = 0;
    uchar descending = 0;
    uchar nomarker = 0;
    bool get(const cdeftype& def, short n) {
      return def.getitem(n, row, field, type, len, start, upper, descending, nomarker);
    }
  };
  item first;
  if (!first.get(*key, 1) || (first.row && first.row != this)) return nullptr;
  const short count = key->getitemcount();
  for (crbind* ib = mIndexes; ib; ib = ib->next) {
    tqindex* ix = ib->index;
    if (!ix || ix->firstfield() != first.field) continue;
    if (!ix->testxn(this, 1, 0, first.upper ? 0 : 1, first.upper)) continue;
    cdeftype& ikey = ix->key();
    // The index may have more items than the key, not fewer: a key on A, B can use an index on A,
    // B, C, but not one on A alone.
    if (ikey.getitemcount() < count) continue;
    bool match = true;
    for (short n = 2; n <= count && match; n++) {
      item k, x;
      if (!k.get(*key, n) || (k.row && k.row != this) || !x.get(ikey, n)) {
        match = false;
        break;
      }
      // A length of 0 in the index item fits any key length; otherwise it must reach the key's, so
      // 20 serves a key of 10 and 5 does not.
      match = x.field == k.field && x.upper == k.upper && (x.len == 0 || x.len >= k.len) && x.start == 0 &&
              k.start == 0 && x.descending == first.descending;
    }
    if (match) {
      descending = first.descending;
      return ib;
    }
  }
  return nullptr;
}

// Answers the 1-based number of the first connection whose file-class instance, seen for this
// row's channel, is the parent's; 0 when there is none or the connections cannot be resolved.
short crbtype::getparentno(tqtrans* trans, crbtype* parent) {
  if (!mSlot || !parent) return 0;
  if (!trans || !asslot(mSlot)->resolveconns(trans, locptype{})) return 0;
  for (short i = 1; i <= asslot(mSlot)->conncount(); i++) {
    tqslot* connected = asslot(mSlot)->connected(i);
    if (!connected) continue;
    tqclf* clf = nullptr;
    if (connected->findclf(trans, mChan, nullptr, nullptr, clf) && clf && clf == parent->mClf) return i;
  }
  return 0;
}

void crbtype::getival(crbind* entry, uchar* key) {
  // The key is built from the row's values, so a pending reload has to happen first.
  lazyreload();
  if (entry && entry->index) entry->index->loadbuf(this, key);
}

bool tqtrans::getcrb(fldfnxn& ref, crbtype*& row, uchar check, uchar own, uchar noreorg) {
  row = nullptr;
  locptype at{};
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  if (!ref.getsimplefnxn(at, fn, xn, chan)) return false;
  return getcrb(at, chan, fn, row, check, own, noreorg);
}

namespace {

// The row of a reference's file when it can have indexes (a data file row
// or a file class row, not a list or variable row), and the field number.
crbtype* indexedrow(tqtrans* trans, fldfnxn& f, int16_t& field) {
  crbtype* row = nullptr;
  if (!trans->getcrb(f, row, 0, 0, 0) || !row || row->rowkind() >= 2) return nullptr;
  field = f.getxn1();
  return row;
}

}  // namespace

bool tqtrans::isindexed(fldfnxn& f) {
  int16_t field = 0;
  crbtype* row = indexedrow(this, f, field);
  // The range check keeps special (negative) fields from counting as indexed here.
  if (!row || !row->getrdef() || field < 1 || field > row->getrdef()->fldcnt()) return false;
  return row->findindex(field, 0, 0, 0, 0) != nullptr;
}

bool tqtrans::isindexed(fldfnxn& f, fldfnxn& g) {
  int16_t field = 0;
  crbtype* row = indexedrow(this, f, field);
  if (!row || !row->findindex(field, 0, 0, 0, 0)) return false;
  locptype fl{}, gl{};
  int32_t ffn = 0, gfn = 0;
  int16_t fx = 0, gx = 0;
  tqchan* chan = nullptr;
  // The same field of the same file needs no connection; otherwise g's row must have f's row as a
  // parent.
  if (f.getsimplefnxn(fl, ffn, fx, chan) && g.getsimplefnxn(gl, gfn, gx, chan) && fx == gx &&
      fldfnxn::fnequal(fl, ffn, gl, gfn))
    return true;
  crbtype* grow = nullptr;
  if (!getcrb(g, grow, 0, 0, 0) || !grow) return false;
  return grow->getparentno(this, row) > 0;
}
