// Sorting, searching, filtering and merging the lines of a list, and moving
// one line across a range.

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/smlsttype.h"
#include "core/data/sortesc.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/iface/tqtrans.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "platform/errors.h"
#include "platform/memory.h"
#include "platform/userbreak.h"

namespace {

// The work buffer of the fast sort may not exceed this many bytes; beyond
// it the slow sort compares lines directly.
constexpr int64_t kFastSortLimit = 0x80000;
// Ranges of at most this many lines are left to the insertion pass.
constexpr int32_t kSmallRange = 10;
// Pending ranges of the quicksort; entry 0 is a sentinel.
constexpr int kStackDepth = 30;

// The quicksort (median of three, explicit stack) and the final insertion
// pass shared by the three sorts. Ops provides:
//   cmp(a, b)       order of the entries at positions a and b
//   setpivot(p)     takes the entry at position p as the pivot
//   cmppivot(i)     order of the entry at position i against the pivot
//   exchange(i, j)  exchanges the entries at positions i and j
//   setins(g)       takes the entry at position g as the one to insert
//   cmpins(p)       order of the entry at position p against it
//   moveup(p, g)    entries p..g-1 move up by one, entry g goes to p
// Every 64 comparisons the break test runs; a break answers 3 and leaves
// every entry in place (each exchange and move is complete).
// The break test of the sorts, run every 64 comparisons; true once the
// user broke off.
class breaktest {
 public:
  breaktest(uchar breakAllowed, uchar shown) : mAllowed(breakAllowed), mShown(shown) {}
  bool operator()() {
    if ((++mCompares & 63) != 0) return false;
    mCounter = static_cast<short>(mCounter + 64);
    // Without a working message nothing takes the counter back.
    if (!mShown && mCounter > 30000) mCounter = static_cast<short>(mCounter % 100);
    return sortesc(mCounter, mAllowed, mShown);
  }

 private:
  int64_t mCompares = 0;
  short mCounter = 0;
  uchar mAllowed;
  uchar mShown;
};

// The checks a sort of lines in place starts with: -1 when it may go on
// (the line buffer then emptied), else its answer (0 when there are no lines).
short sortstart(lsttype* list, cdeftype& def) {
  if (list->isrow() || list->getsmart() || list->getltyp() == listText) return kErrListBadArg;
  if (list->linecnt() == 0) return 0;
  if (def.getkeylen() <= 0) return kErrListBadArg;
  list->setcrbline(-1);
  return -1;
}

template <class Ops>
short sortcore(Ops& ops, int32_t count, uchar breakAllowed, uchar shown) {
  breaktest broke(breakAllowed, shown);

  int32_t stack[kStackDepth][2] = {};
  int sp = 0;
  int32_t lo = 1;
  int32_t hi = count;
  for (;;) {
    if (hi <= lo + kSmallRange - 1) {
      if (sp == 0) break;
      lo = stack[sp][0];
      hi = stack[sp][1];
      --sp;
      continue;
    }
    const int32_t q = (hi - lo) / 4;
    const int32_t a = lo + q;
    const int32_t b = lo + 2 * q;
    const int32_t c = lo + 3 * q;
    int r = ops.cmp(a, b);
    if (broke()) return kErrListBreak;
    const int32_t smaller = r <= 0 ? a : b;
    const int32_t larger = r <= 0 ? b : a;
    int32_t pivot;
    r = ops.cmp(c, smaller);
    if (broke()) return kErrListBreak;
    if (r >= 0) {
      r = ops.cmp(c, larger);
      if (broke()) return kErrListBreak;
      pivot = r < 0 ? c : larger;
    } else {
      pivot = smaller;
    }
    ops.setpivot(pivot);

    // The scans stop at the ends of the range as well: a key that is
    // computed anew for every comparison (a calculation) may not compare
    // the same way twice, and must not lead a scan out of the list. With
    // keys that do, the pivot stops each scan first.
    int32_t i = lo;
    int32_t j = hi;
    while (i <= j) {
      for (;;) {
        r = ops.cmppivot(i);
        if (broke()) return kErrListBreak;
        if (r >= 0 || i >= hi) break;
        ++i;
      }
      for (;;) {
        r = ops.cmppivot(j);
        if (broke()) return kErrListBreak;
        if (r <= 0 || j <= lo) break;
        --j;
      }
      if (i <= j) {
        if (i != j) ops.exchange(i, j);
        ++i;
        --j;
      }
    }
    // The larger range waits, the smaller is sorted next, so the stack never
    // holds more than log2(count) ranges. Should it ever be full, the range
    // is left to the insertion pass, which sorts whatever it is given.
    if (j - lo > hi - i) {
      if (sp < kStackDepth - 1) {
        ++sp;
        stack[sp][0] = lo;
        stack[sp][1] = j;
      }
      lo = i;
    } else {
      if (sp < kStackDepth - 1) {
        ++sp;
        stack[sp][0] = i;
        stack[sp][1] = hi;
      }
      hi = j;
    }
  }

  // Insertion pass: each entry moves back past the entries greater than it,
  // so entries with equal keys keep their relative order in this pass.
  for (int32_t g = 2; g <= count; ++g) {
    ops.setins(g);
    int32_t p = g;
    while (p > 1) {
      const int r = ops.cmpins(p - 1);
      if (broke()) return kErrListBreak;
      if (r <= 0) break;
      --p;
    }
    if (p < g) ops.moveup(p, g);
  }
  return 0;
}

}  // namespace

// Moves of lines inside one list's storage, with an array of the sort's
// beside them (the fast sort's key offsets, the slow sort's places before
// the sort) and the same moves on the attached exception lists.
// The list hands over its storage blocks (lstmover is not a member); the
// blocks are reached through their handles on every move.
namespace {

class lstmover {
 public:
  struct storage {
    lsttype* list;
    bool fixed;         // records of one length, no index
    int32_t linelen;    // record length of a fixed kind
    handle* data;       // the line records
    handle* index;      // variable kinds: offsets of lines 0..count
    uchar* outoforder;  // the list's index-out-of-order flag
  };

  lstmover(const storage& st, int32_t* offsets) : mSt(st), mOffsets(offsets) {}
  ~lstmover() { mScratch.alloc(0); }
  lstmover(const lstmover&) = delete;
  lstmover& operator=(const lstmover&) = delete;

  // Room for one record of a fixed kind; false when it cannot be had.
  bool prepare() { return !mSt.fixed || mScratch.alloc(mSt.linelen); }

  void exchange(int32_t i, int32_t j) {
    if (mSt.fixed) {
      const int32_t len = mSt.linelen;
      uchar* a = mSt.data->data() + static_cast<int64_t>(i) * len;
      uchar* b = mSt.data->data() + static_cast<int64_t>(j) * len;
      std::memcpy(mScratch.data(), a, static_cast<size_t>(len));
      std::memcpy(a, b, static_cast<size_t>(len));
      std::memcpy(b, mScratch.data(), static_cast<size_t>(len));
    } else {
      int32_t* idx = reinterpret_cast<int32_t*>(mSt.index->data());
      std::swap(idx[i], idx[j]);
      *mSt.outoforder = 1;
    }
    if (mOffsets) std::swap(mOffsets[i], mOffsets[j]);
    for (exclsttype* e = mSt.list->firstexception(); e; e = e->next()) e->swaplines(i, j);
  }

  void moveup(int32_t p, int32_t g) {
    if (mSt.fixed) {
      const int32_t len = mSt.linelen;
      uchar* base = mSt.data->data();
      uchar* at = base + static_cast<int64_t>(p) * len;
      std::memcpy(mScratch.data(), base + static_cast<int64_t>(g) * len, static_cast<size_t>(len));
      std::memmove(at + len, at, static_cast<size_t>(g - p) * static_cast<size_t>(len));
      std::memcpy(at, mScratch.data(), static_cast<size_t>(len));
    } else {
      rotate(reinterpret_cast<int32_t*>(mSt.index->data()), p, g);
      *mSt.outoforder = 1;
    }
    if (mOffsets) rotate(mOffsets, p, g);
    for (exclsttype* e = mSt.list->firstexception(); e; e = e->next()) e->rotatelines(p, g, 0);
  }

  // Entries p..g-1 move up by one, entry g goes to p.
  static void rotate(int32_t* v, int32_t p, int32_t g) {
    const int32_t keep = v[g];
    std::memmove(v + p + 1, v + p, static_cast<size_t>(g - p) * sizeof(int32_t));
    v[p] = keep;
  }

 private:
  storage mSt;
  int32_t* mOffsets;
  handle mScratch;
};

}  // namespace

namespace {

// The fast sort: keys in the work buffer, compared as bytes.
struct fastops {
  cdeftype& def;
  uchar* base;
  int32_t* off;
  lstmover& mover;
  const uchar* pivot = nullptr;
  const uchar* ins = nullptr;

  const uchar* key(int32_t i) const { return base + off[i]; }
  int cmp(int32_t a, int32_t b) { return def.compare(key(a), key(b), 0, 0); }
  // Keys never move, so the pivot's key stays where it is.
  void setpivot(int32_t p) { pivot = key(p); }
  int cmppivot(int32_t i) { return def.compare(key(i), pivot, 0, 0); }
  void exchange(int32_t i, int32_t j) { mover.exchange(i, j); }
  void setins(int32_t g) { ins = key(g); }
  int cmpins(int32_t p) { return def.compare(key(p), ins, 0, 0); }
  void moveup(int32_t p, int32_t g) { mover.moveup(p, g); }
};

// The slow sort: lines compared directly, the pivot's and the inserted
// line's key loaded into one buffer. Lines of equal keys compare by the
// places they had before the sort (from, which moves with the lines), so
// that they keep their order as in the keyed sort.
struct slowops {
  cdeftype& def;
  lsttype* list;
  uchar* keybuf;
  lstmover& mover;
  const int32_t* from;
  int32_t pivotfrom = 0;
  int32_t insfrom = 0;

  static int byplace(int r, int32_t a, int32_t b) { return r != 0 ? r : (a < b ? -1 : (a > b ? 1 : 0)); }
  int cmp(int32_t a, int32_t b) { return byplace(def.compare(list, a, b, 0), from[a], from[b]); }
  void setpivot(int32_t p) {
    def.loadbuf(list, p, keybuf, 0, 0);
    pivotfrom = from[p];
  }
  int cmppivot(int32_t i) { return byplace(def.compare(list, i, keybuf, 0), from[i], pivotfrom); }
  // The line buffer views one line; it is emptied before lines move.
  void exchange(int32_t i, int32_t j) {
    list->setcrbline(-1);
    mover.exchange(i, j);
  }
  void setins(int32_t g) {
    def.loadbuf(list, g, keybuf, 0, 0);
    insfrom = from[g];
  }
  int cmpins(int32_t p) { return byplace(def.compare(list, p, keybuf, 0), from[p], insfrom); }
  void moveup(int32_t p, int32_t g) {
    list->setcrbline(-1);
    mover.moveup(p, g);
  }
};

// The index sort without room for keys: array entries (line numbers) move,
// the lines do not.
struct indexops {
  cdeftype& def;
  lsttype* list;
  int32_t* order;
  int32_t pivot = 0;
  int32_t ins = 0;

  // Lines of equal keys compare by their line numbers.
  int cmplines(int32_t a, int32_t b) {
    const int r = def.compare(list, a, b, 0);
    return r != 0 ? r : (a < b ? -1 : (a > b ? 1 : 0));
  }
  int cmp(int32_t a, int32_t b) { return cmplines(order[a], order[b]); }
  void setpivot(int32_t p) { pivot = order[p]; }
  int cmppivot(int32_t i) { return cmplines(order[i], pivot); }
  void exchange(int32_t i, int32_t j) { std::swap(order[i], order[j]); }
  void setins(int32_t g) { ins = order[g]; }
  int cmpins(int32_t p) { return cmplines(order[p], ins); }
  void moveup(int32_t p, int32_t g) { lstmover::rotate(order, p, g); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Sorting

short lsttype::sort(cdeftype& def, uchar breakAllowed) {
  if (def.getitemcount() == 0 || isrow() || listtyp() == listText) return kErrListBadArg;
  if (mCount == 0) return 0;
  flushbuffer();
  setalt(altLines);
  if (!mSmart) {
    short r = keyedsort(def, breakAllowed);
    if (r == kErrNoMemory) r = slowsort(def, breakAllowed);
    return r;
  }
  lsttype* under = mSmart->getunderlying();
  mSortingUnder = 1;
  short r = under->keyedsort(def, breakAllowed);
  if (r == kErrNoMemory) r = under->slowsort(def, breakAllowed);
  mSortingUnder = 0;
  mSmart->buildnormal(0);
  return r;
}

short lsttype::sort(stfldtype& fields, uchar breakAllowed) {
  cdeftype def(this, fields);
  return sort(def, breakAllowed);
}

short lsttype::fastsort(cdeftype& def, uchar breakAllowed) {
  if (const short r = sortstart(this, def); r >= 0) return r;
  const uchar shown = isworkwind() ? 1 : 0;

  const int64_t keylen = def.getkeylen();
  const int64_t need = (keylen + 4) * (static_cast<int64_t>(mCount) + 2);
  if (need > kFastSortLimit || need > maxsafehandle(need)) return kErrNoMemory;
  handle buf;
  if (!buf.alloc(need)) return kErrNoMemory;

  // Offsets of lines 1..count at the start, keys from the end downwards.
  uchar* base = buf.data();
  int32_t* off = reinterpret_cast<int32_t*>(base);
  for (int32_t k = 1; k <= mCount; ++k) {
    off[k] = static_cast<int32_t>(need - k * keylen);
    def.loadbuf(this, k, base + off[k], 0, 0);
  }
  flushbuffer();
  mOutOfOrder = 1;

  lstmover keyed({this, isfixedkind(mKind), mLinelen, &mData, &mIndex, &mOutOfOrder}, off);
  if (!keyed.prepare()) {
    buf.alloc(0);
    return kErrNoMemory;
  }
  fastops ops{def, base, off, keyed};
  const short r = sortcore(ops, mCount, breakAllowed, shown);
  buf.alloc(0);
  setalt(altLines);
  return r;
}

short lsttype::keyedsort(cdeftype& def, uchar breakAllowed) {
  if (const short r = sortstart(this, def); r >= 0) return r;
  const uchar shown = isworkwind() ? 1 : 0;

  // Every line's key is made once, into one flat block; then the line
  // numbers are sorted by their keys (equal keys keep their order) and the
  // lines take the new order in one pass.
  const int64_t keylen = def.getkeylen();
  const int64_t need = keylen * mCount + static_cast<int64_t>(mCount) * 4;
  if (need > maxsafehandle(need)) return kErrNoMemory;
  std::vector<uchar> keys;
  std::vector<int32_t> order;
  try {
    keys.resize(static_cast<size_t>(keylen * mCount));
    order.resize(static_cast<size_t>(mCount) + 1);
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  for (int32_t k = 1; k <= mCount; ++k) def.loadbuf(this, k, keys.data() + (k - 1) * keylen, 0, 0);
  flushbuffer();
  for (int32_t k = 0; k <= mCount; ++k) order[static_cast<size_t>(k)] = k;

  const short r = keysort(def, keys.data(), keylen, order.data() + 1, mCount, breakAllowed, shown);
  if (r != 0) return r;
  reorderlines(order.data());
  setalt(altLines);
  return 0;
}

namespace {
// A line to sort by its key's heads: the heads, then the line, then its
// place before the sort, which orders lines of equal keys (a stable sort).
struct headedline {
  uint64_t heads[keyheads::kMaxHeads];
  int32_t line;
  int32_t place;
};

// Orders headed lines by their heads, then (unless equal heads mean equal
// keys) by their keys, then by their places; every 64th comparison runs the
// break test, after which every comparison answers "not less".
template <short Heads>
struct byheads {
  cdeftype& def;
  const uchar* keys;
  int64_t keylen;
  bool whole;
  breaktest& test;
  bool& broke;

  bool operator()(const headedline& a, const headedline& b) const {
    if (broke) return false;
    if (test()) {
      broke = true;
      return false;
    }
    for (short h = 0; h < Heads; ++h)
      if (a.heads[h] != b.heads[h]) return a.heads[h] < b.heads[h];
    if (!whole) {
      const int16_t r = def.compare(keys + (a.line - 1) * keylen, keys + (b.line - 1) * keylen, 0, 0);
      if (r != 0) return r < 0;
    }
    return a.place < b.place;
  }
};

template <short Heads>
void sortheaded(std::vector<headedline>& v, const byheads<Heads>& less) {
  std::sort(v.begin(), v.end(), less);
}
}  // namespace

short lsttype::keysort(cdeftype& def, const uchar* keys, int64_t keylen, int32_t* lines, int32_t count,
                       uchar breakAllowed, uchar shown) {
  // The break test runs every 64 comparisons; once the user breaks off,
  // every comparison answers "not less", which ends the sort quickly, and
  // the order is not used.
  breaktest test(breakAllowed, shown);
  bool broke = false;
  const keyheads plan = def.headplan();
  std::vector<headedline> headed;
  if (plan.count > 0) {
    try {
      headed.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
      headed.clear();
    }
  }
  if (headed.empty()) {
    std::stable_sort(lines, lines + count, [&](int32_t a, int32_t b) {
      if (broke) return false;
      if (test()) {
        broke = true;
        return false;
      }
      return def.compare(keys + (a - 1) * keylen, keys + (b - 1) * keylen, 0, 0) < 0;
    });
    return broke ? kErrListBreak : 0;
  }
  // Most pairs are told apart by their heads, read from one array; the keys
  // are read only where the heads are equal.
  for (int32_t k = 0; k < count; ++k) {
    headedline& h = headed[static_cast<size_t>(k)];
    h.line = lines[k];
    h.place = k;
    def.head(plan, keys + (h.line - 1) * keylen, h.heads);
  }
  switch (plan.count) {
    case 1:
      sortheaded(headed, byheads<1>{def, keys, keylen, plan.whole, test, broke});
      break;
    case 2:
      sortheaded(headed, byheads<2>{def, keys, keylen, plan.whole, test, broke});
      break;
    default:
      sortheaded(headed, byheads<3>{def, keys, keylen, plan.whole, test, broke});
      break;
  }
  if (broke) return kErrListBreak;
  for (int32_t k = 0; k < count; ++k) lines[k] = headed[static_cast<size_t>(k)].line;
  return 0;
}

void lsttype::reorderlines(const int32_t* order) {
  // Line k takes the record of line order[k] (entries 1..count; entry 0 is
  // 0). Exception lists take the same order by exchanges along its cycles.
  if (isfixedkind(mKind)) {
    const int64_t len = mLinelen;
    std::vector<uchar> scratch(static_cast<size_t>(len * mCount));
    const uchar* data = mData.data();
    for (int32_t k = 1; k <= mCount; ++k)
      std::memcpy(scratch.data() + (k - 1) * len, data + order[k] * len, static_cast<size_t>(len));
    std::memcpy(mData.data() + len, scratch.data(), scratch.size());
  } else {
    std::vector<int32_t> moved(static_cast<size_t>(mCount) + 1);
    const int32_t* idx = indexptr();
    for (int32_t k = 0; k <= mCount; ++k) moved[static_cast<size_t>(k)] = idx[order[k]];
    std::memcpy(indexptr(), moved.data(), moved.size() * sizeof(int32_t));
    mOutOfOrder = 1;
  }
  if (!mExc) return;
  std::vector<uchar> done(static_cast<size_t>(mCount) + 1, 0);
  for (int32_t i = 1; i <= mCount; ++i) {
    if (done[static_cast<size_t>(i)]) continue;
    // Position j holds the cycle's first line; exchanging j with order[j]
    // puts order[j]'s line at j and carries the first line on.
    int32_t j = i;
    for (;;) {
      done[static_cast<size_t>(j)] = 1;
      const int32_t k = order[j];
      if (k == i) break;
      for (exclsttype* e = mExc; e; e = e->next()) e->swaplines(j, k);
      j = k;
    }
  }
}

short lsttype::slowsort(cdeftype& def, uchar breakAllowed) {
  if (const short r = sortstart(this, def); r >= 0) return r;
  const uchar shown = isworkwind() ? 1 : 0;

  handle key;
  if (!key.alloc(def.getkeylen())) return kErrNoMemory;
  // Each line's place before the sort: 4 bytes a line where the keys took
  // their length and 4 more.
  std::vector<int32_t> from;
  try {
    from.resize(static_cast<size_t>(mCount) + 1);
  } catch (const std::bad_alloc&) {
    key.alloc(0);
    return kErrNoMemory;
  }
  for (int32_t k = 0; k <= mCount; ++k) from[static_cast<size_t>(k)] = k;
  lstmover mover({this, isfixedkind(mKind), mLinelen, &mData, &mIndex, &mOutOfOrder}, from.data());
  if (!mover.prepare()) {
    key.alloc(0);
    return kErrNoMemory;
  }
  mOutOfOrder = 1;
  slowops ops{def, this, key.data(), mover, from.data()};
  const short r = sortcore(ops, mCount, breakAllowed, shown);
  flushbuffer();
  key.alloc(0);
  setalt(altLines);
  return r;
}

short lsttype::sort(cdeftype& def, int32_t* order, uchar breakAllowed) {
  if (isrow()) return kErrListBadArg;
  if (mCount == 0) return 0;
  if (!order || def.getkeylen() <= 0) return kErrListBadArg;
  for (int32_t k = 1; k <= mCount; ++k) order[k] = k;
  const uchar shown = isworkwind() ? 1 : 0;
  // As the keyed sort: every line's key made once, then the line numbers
  // sorted stably by them, so that equal keys keep their line order (a
  // report's records within a group, say).
  const int64_t keylen = def.getkeylen();
  const int64_t need = keylen * mCount;
  std::vector<uchar> keys;
  if (need <= maxsafehandle(need)) {
    try {
      keys.resize(static_cast<size_t>(need));
    } catch (const std::bad_alloc&) {
      keys.clear();
    }
  }
  short r = 0;
  if (!keys.empty()) {
    for (int32_t k = 1; k <= mCount; ++k) def.loadbuf(this, k, keys.data() + (k - 1) * keylen, 0, 0);
    r = keysort(def, keys.data(), keylen, order + 1, mCount, breakAllowed, shown);
  } else {
    // Without room for the keys, lines are compared directly; equal keys
    // are ordered by line number, which gives the same stable order.
    indexops ops{def, this, order};
    r = sortcore(ops, mCount, breakAllowed, shown);
  }
  flushbuffer();
  return r;
}

// ---------------------------------------------------------------------------
// Moving one line

void lsttype::rotatelines(int32_t a, int32_t b, uchar up) {
  const int32_t low = std::min(a, b);
  const int32_t high = std::max(a, b);
  if (isrow() || low < 1 || high > mCount) return;
  flushbuffer();
  if (mSmart) {
    lsttype* under = mSmart->getunderlying();
    under->rotatelines(mSmart->smartlineno(low), mSmart->smartlineno(high), up);
    mSmart->buildnormal(0);
    setalt(altLines);
    return;
  }
  if (low < high) {
    if (isfixedkind(mKind)) {
      const int32_t len = mLinelen;
      handle scratch;
      if (!scratch.alloc(len)) merror();
      uchar* base = mData.data();
      uchar* lo = base + static_cast<int64_t>(low) * len;
      uchar* hi = base + static_cast<int64_t>(high) * len;
      const size_t span = static_cast<size_t>(high - low) * static_cast<size_t>(len);
      if (up) {
        std::memcpy(scratch.data(), lo, static_cast<size_t>(len));
        std::memmove(lo, lo + len, span);
        std::memcpy(hi, scratch.data(), static_cast<size_t>(len));
      } else {
        std::memcpy(scratch.data(), hi, static_cast<size_t>(len));
        std::memmove(lo + len, lo, span);
        std::memcpy(lo, scratch.data(), static_cast<size_t>(len));
      }
      scratch.alloc(0);
    } else {
      int32_t* idx = indexptr();
      if (up) {
        const int32_t keep = idx[low];
        std::memmove(idx + low, idx + low + 1, static_cast<size_t>(high - low) * sizeof(int32_t));
        idx[high] = keep;
      } else {
        lstmover::rotate(idx, low, high);
      }
      mOutOfOrder = 1;
    }
  }
  setalt(altLines);
  for (exclsttype* e = mExc; e; e = e->next()) e->rotatelines(a, b, up);
}

// ---------------------------------------------------------------------------
// Searching and filtering

namespace {

// Tests one line against a search with the list's shadow and current line
// set to it; both are put back. 0 match, 1 no match, above 1 an error.
int16_t testline(lsttype* list, handle& calc, int32_t line, int32_t& curline) {
  if (!calc) return 0;
  qlist q(list);
  shadowlist shadow(q, line, 0);
  const int32_t oldcur = curline;
  if (!list->isrow() && line >= 1 && line <= list->linecnt()) curline = line;
  const int16_t r = dmcTestwithsearch(calc);
  curline = oldcur;
  return r;
}

}  // namespace

short lsttype::search(handle& calc, uchar fromStart, uchar selectedOnly, uchar selectMatches, uchar deselectOthers,
                      int32_t& found) {
  if (isrow()) return kErrListBadArg;
  found = 0;
  const bool onlyUnselected = selectMatches && !deselectOthers;
  const bool onlySelected = (deselectOthers && !selectMatches) || selectedOnly;
  if (onlyUnselected && onlySelected) return 0;
  const bool findMode = !selectMatches && !deselectOthers;
  const uchar breakAllowed = threadGMvars::current().breakallowed;

  for (int32_t line = fromStart ? 1 : mCurline + 1; line >= 1 && line <= mCount; ++line) {
    if ((line & 63) == 0 && timedesc(breakAllowed, 20, 0)) return kErrListBreak;
    const bool selected = islinesel(line, 0);
    if (onlyUnselected && selected) continue;
    if (onlySelected && !selected) continue;
    const int16_t r = testline(this, calc, line, mCurline);
    if (r > 1) return dmcDataerr(r);
    const bool match = r == 0;
    if (findMode) {
      if (match) {
        mCurline = line;
        found = line;
        return 0;
      }
      continue;
    }
    if (selectMatches && match && !selected) {
      selline(line, 1, 0);
      if (!found) found = line;
    } else if (deselectOthers && !match && selected) {
      selline(line, 0, 0);
      if (!found) found = line;
    }
  }
  return 0;
}

short lsttype::filter(handle& calc, short mode, int32_t& count) {
  count = 0;
  if (!mSmart) return kErrListBadArg;
  if (!calc) return 0;
  // From the last line down, so that a line taken out of the view does not
  // move the lines still to be tested.
  for (int32_t line = mCount; line >= 1; --line) {
    const int16_t r = testline(this, calc, line, mCurline);
    if (r > 1) return dmcDataerr(r);
    if (r != 0 && mSmart->sm_filterout(line, 0, mode)) ++count;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Merging

short lsttype::merge(uchar byName, uchar selectedOnly, lsttype* from, int32_t line, uchar clearFirst) {
  if (isrow()) return kErrListBadArg;
  if (!from) return kErrListBadArg;
  if (clearFirst) {
    const short r = setfinalline(0, 0);
    if (r) return r;
  }
  const short fromcols = from->colcnt();
  const short tocols = colcnt();
  std::vector<short> map(static_cast<size_t>(std::max<short>(fromcols, 0)) + 1, 0);
  for (short i = 1; i <= fromcols; ++i) {
    short c = i;
    if (byName) {
      fldfnxn ref;
      from->getcol(i, ref);
      c = findcol(ref, 0);
      if (c == 0) {
        str255 name;
        from->getcol(i, 0, name);
        c = name.len() ? findcol(name) : 0;
      }
    }
    map[i] = c >= 1 && c <= tocols ? c : 0;
  }

  int32_t first = 1;
  int32_t last = from->isrow() ? 1 : from->linecnt();
  if (line > 0) {
    if (line > last) return 0;
    first = last = line;
  }
  const uchar breakAllowed = threadGMvars::current().breakallowed;
  for (int32_t k = first; k <= last; ++k) {
    if ((k & 31) == 0 && timedesc(breakAllowed, 20, 0)) return kErrListBreak;
    if (selectedOnly && !from->islinesel(k, 0)) continue;
    int32_t n = 0;
    const short r = insline(n);
    if (r) return r;
    for (short i = 1; i <= fromcols; ++i) {
      if (!map[i]) continue;
      fldval v;
      from->getcval(k, i, kAsStoredType, kAsStoredSubtype, v);
      v.makemine1();
      putcval(n, map[i], v);
    }
  }
  return 0;
}
