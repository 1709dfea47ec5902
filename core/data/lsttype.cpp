// Lists: storage of the line records, line operations, the line buffer, row
// mode, selection, change marking, the owner instance and exception lists.

#include "core/data/lsttype.h"
#include "core/util/encodings.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/data/smlsttype.h"
#include "core/iface/instview.h"
#include "core/iface/lstgrid.h"
#include "core/text/strxxx.h"
#include "core/util/liveobjects.h"
#include "core/value/fldval.h"
#include "platform/errors.h"
#include "platform/userbreak.h"

namespace {

// The lines a fixed list's first storage holds room for.
constexpr int64_t kFixedFirstLines = 5;

// Never destroyed, as the rows' registry: a list that ends as the program's
// static objects go still leaves it.
liveregistry& livelists() {
  static liveregistry* reg = new liveregistry;
  return *reg;
}

identcounter& listids() {
  static identcounter ids;
  return ids;
}

// The record of an empty line of the variable kind: mode 1, no flags, no
// items.
const uchar kEmptyLine[3] = {1, 0, crbtype::kEndMarker};


// The size of the special area a variable-kind record of length len (with
// a special area of n0 bytes) gets when written back: 1 for the empty
// record, 2 below 256 bytes, 3 below 65,536, else 5.
uchar sizeclass(int64_t len, int n0) {
  const int64_t body = len - n0;  // items and end marker, without the special area
  if (body + 1 <= 3) return 1;
  if (body + 2 < 256) return 2;
  if (body + 3 < 65536) return 3;
  return 5;
}

// True for the first bytes of list line records (flags byte at byte 1).
bool islinemode(uchar b) { return b == 1 || b == 2 || b == 3 || b == 5 || b == 9; }

}  // namespace

std::atomic<int32_t> lsttype::smNextSeqNum{0};

// ---------------------------------------------------------------------------
// Construction and destruction

void lsttype::initempty(listtype kind) {
  mCurline = 0;
  mCount = 0;
  mMax = kLineMaxDefault;
  mKind = kind;
  mRole = 0;
  mLinelen = 0;
  mDatalen = 0;
  mBufline = -1;
  mBufcopy = 0;
  mAltered = 0;
  mOutOfOrder = 0;
  mSeqnum = smNextSeqNum.fetch_add(1, std::memory_order_relaxed);
  mIdent = listids().next();
  livelists().add(this, mIdent);
}

namespace {

// Makes the line buffer; the out-of-memory stop when it cannot be had.
template <typename... Args>
crbtype* newrow(Args&&... args) {
  crbtype* row = new (std::nothrow) crbtype(std::forward<Args>(args)...);
  if (!row) merror();
  return row;
}

}  // namespace

lsttype::lsttype(listtype kind, rdeftype* def, uchar owns, uchar copy, short& err) {
  initempty(kind == listSmart ? listVariable : kind);
  try {
    err = 0;
    mCrb = newrow(def, owns, copy, err, nullptr);
    mCrb->setkeeplistrefs(0);
    if (kind == listSmart && err == 0) setsmart(1);
  } catch (...) {
    delete mCrb;
    forget();
    throw;
  }
}

lsttype::lsttype(listtype kind, crbtype*, short& err) {
  initempty(kind == listSmart ? listVariable : kind);
  try {
    err = 0;
    mCrb = newrow(err);
    mCrb->setkeeplistrefs(0);
    if (kind == listSmart && err == 0) setsmart(1);
  } catch (...) {
    delete mCrb;
    forget();
    throw;
  }
}

lsttype::lsttype(lsttype* from, short& err) {
  initempty(listVariable);
  try {
    err = 0;
    mCrb = newrow(err);
    mCrb->setkeeplistrefs(0);
    if (err == 0 && from) err = dup(from);
  } catch (...) {
    delete mCrb;
    forget();
    throw;
  }
}

lsttype::~lsttype() {
  setinst(nullptr);
  delalllines();
  delete[] mColrefs;
  mColrefs = nullptr;
  mColcap = 0;
  delete static_cast<str255*>(mClassname);
  mClassname = nullptr;
  delete mClassrow;
  mClassrow = nullptr;
  delete mCrb;
  mCrb = nullptr;
  forget();
}

void lsttype::forget() { livelists().remove(this); }

// A list's holders test it at every call (a plug-in's at every cell it
// reads or writes): the thread remembers the list it last found
// registered, and by which number, which stays so while no list has left
// the registry since (the count is read before the registry is asked);
// then the registry's lock is spared. The row is tested each time.
namespace {
struct foundlist {
  const lsttype* list = nullptr;
  int32_t id = 0;
  uint64_t removals = 0;
};
thread_local foundlist tLastList;
}  // namespace

bool lsttype::isvalid(const lsttype* list) {
  if (!list) return false;
  liveregistry& registry = livelists();
  const uint64_t removals = registry.removals();
  if (list == tLastList.list && removals == tLastList.removals) return crbtype::isvalid(list->mCrb);
  const int32_t id = registry.ident(list);
  if (id == 0 || !crbtype::isvalid(list->mCrb)) return false;
  tLastList = {list, id, removals};
  return true;
}

int32_t lsttype::liveid(const lsttype* list) { return livelists().ident(list); }

lsttype* lsttype::fromident(int32_t id) {
  if (id == 0) return nullptr;
  liveregistry& registry = livelists();
  const uint64_t removals = registry.removals();
  if (id == tLastList.id && removals == tLastList.removals) {
    const lsttype* list = tLastList.list;
    return crbtype::isvalid(list->mCrb) ? const_cast<lsttype*>(list) : nullptr;
  }
  auto* list = static_cast<lsttype*>(registry.find(id));
  return isvalid(list) ? list : nullptr;
}

// ---------------------------------------------------------------------------
// Plain state

rdeftype* lsttype::getrdef() const { return mCrb ? mCrb->getrdef() : nullptr; }

lsttype* lsttype::underlying() const { return mSmart ? mSmart->getunderlying() : nullptr; }

listtype lsttype::listtyp() const {
  const lsttype* l = this;
  for (int depth = 0; l->mKind == listSmart && l->mSmart && depth < 64; depth++) l = l->mSmart->getunderlying();
  return l->mKind;
}

short lsttype::getlistsfb() const { return listtyp() == listText ? 9 : 1; }

// ---------------------------------------------------------------------------
// Record helpers

int32_t lsttype::reclenat(const uchar* rec) {
  switch (rec[0]) {
    case 1:
      return 3;
    case 2:
      return rec[2];
    case 3:
      return (rec[2] << 8) | rec[3];
    case 5:
    case 9:
      return xlongat(rec + 2);
    default:
      return 0;
  }
}

void lsttype::putreclen(uchar* rec, int32_t len) {
  switch (rec[0]) {
    case 2:
      rec[2] = static_cast<uchar>(len);
      break;
    case 3:
      rec[2] = static_cast<uchar>(len >> 8);
      rec[3] = static_cast<uchar>(len);
      break;
    case 5:
    case 9:
      ctoxlongC(len, rec + 2);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Line addresses

bool lsttype::lstads(int32_t n, hptr& at) {
  int32_t len;
  return lstads(n, at, len);
}

bool lsttype::lstads(int32_t n, hptr& at, int32_t& len) {
  at = hptr();
  len = 0;
  if (mSmart) {
    if (n < 0 || n > mCount) return false;
    return mSmart->getunderlying()->lstads(n == 0 ? 0 : mSmart->smartlineno(n), at, len);
  }
  if (mLinelen <= 0 || n < 0 || n > mCount || !mData) return false;
  if (isfixedkind(mKind)) {
    at.han = mData.phan();
    at.offset = n * mLinelen;
    len = mLinelen;
    return true;
  }
  if (!mIndex) return false;
  const int32_t off = indexptr()[n];
  at.han = mData.phan();
  at.offset = off;
  len = reclenat(mData.data() + off);
  return true;
}

// ---------------------------------------------------------------------------
// Storage

short lsttype::createstorage() {
  short err = mCrb->rdefchanged();
  if (err) return err == kErrNoMemory ? kErrListStorage : err;
  if (mKind == listSmart) {
    // The lines live in the underlying list; the own index block is the
    // smart list's line translation and stays as it is.
    lsttype* under = underlying();
    if (under && under->mKind == listFixedLayout) mCrb->setisflen(1);
    mLinelen = mCrb->minreclen(1);
    mBufline = -1;
    mBufcopy = 0;
    return 0;
  }
  mCount = 0;
  mBufline = -1;
  mBufcopy = 0;
  mOutOfOrder = 0;
  mIndex = qnil;
  mData = qnil;
  mDatalen = 0;
  mHoles = 0;
  switch (mKind) {
    case listVariable:
    case listText: {
      const uchar mode = mKind == listText ? 9 : 1;
      mLinelen = mCrb->minreclen(mode);
      if (!mData.alloc(100) || !mIndex.alloc(20)) {
        freestorage();
        return kErrListStorage;
      }
      uchar* rec = mData.data() + 4;
      std::memset(mData.data(), 0, 4);
      std::memset(rec, 0, static_cast<size_t>(mLinelen));
      rec[0] = mode;
      rec[mLinelen - 1] = crbtype::kEndMarker;
      putreclen(rec, mLinelen);
      indexptr()[0] = 4;
      mDatalen = mLinelen + 4;
      return 0;
    }
    case listFixedLayout:
    case listFixed: {
      mLinelen = fixedlinelen();
      if (mLinelen <= 0 || !mData.alloc(static_cast<int64_t>(mLinelen) * kFixedFirstLines)) {
        freestorage();
        return kErrNoMemory;
      }
      std::memset(mData.data(), 0, static_cast<size_t>(mLinelen));
      makeemptyrec(mData.data());
      mDatalen = mLinelen;
      return 0;
    }
    case listSmart:
      break;
  }
  return kErrListBadArg;
}

int32_t lsttype::fixedlinelen() {
  if (mKind == listFixedLayout) mCrb->setisflen(1);
  const int32_t len = mCrb->maxreclen(1);
  return len > 0 && static_cast<int64_t>(len) * kFixedFirstLines <= kListDataLimit ? len : 0;
}

void lsttype::makeemptyrec(uchar* slot) {
  // A fixed line: in the fixed layout the empty record of that layout, else
  // the empty record of mode 1 with the rest of the slot zero.
  if (mKind == listFixedLayout && mCrb->fixedlayout()) {
    mCrb->initrec(1);
    const int32_t len = std::min(mCrb->getreclen(), mLinelen);
    std::memcpy(slot, mCrb->recbytes(), static_cast<size_t>(len));
    mCrb->recset(0);
    return;
  }
  std::memset(slot, 0, static_cast<size_t>(mLinelen));
  slot[0] = 1;
  slot[std::min(mLinelen, 3) - 1] = crbtype::kEndMarker;
}

void lsttype::freestorage() {
  mIndex = qnil;
  mData = qnil;
  mDatalen = 0;
  mHoles = 0;
  mLinelen = 0;
}

// ---------------------------------------------------------------------------
// Growing

short lsttype::lstexp(int32_t n, int32_t at) {
  if (mLinelen == 0) {
    short err = createstorage();
    if (err) return err;
  }
  if (n > mCount) {
    const bool inside = at >= 1 && at <= mCount;
    // Lines added after the last move no line and no record: a private copy
    // of a line stays what that line holds and is written back when the
    // buffer next moves, as it would be now. A view, a line number out of
    // range (which the new lines would make valid), a smart list's lines and
    // the fixed layout (whose empty record is made in the buffer) are let go
    // first.
    const bool keep =
        !inside && !mSmart && mKind != listFixedLayout && mBufcopy && mBufline >= 1 && mBufline <= mCount;
    if (!keep) flushbuffer();
    setalt(altLines);
    if (mSmart) return mSmart->sm_lstexp(n, at);
    const int32_t k = n - mCount;
    if (!isfixedkind(mKind)) {
      // Holes count against the data limit only until they are squeezed out.
      if (static_cast<int64_t>(mDatalen) + static_cast<int64_t>(k) * mLinelen > kListDataLimit && mHoles > 0)
        squeeze();
      const int64_t newlen = static_cast<int64_t>(mDatalen) + static_cast<int64_t>(k) * mLinelen;
      if (newlen > kListDataLimit) return kErrListStorage;
      const int64_t indexneed = static_cast<int64_t>(n) * 4 + 4;
      if (mIndex.size() < indexneed && !mIndex.alloc(indexneed + indexneed / 2 + 40)) return kErrListStorage;
      if (!growdata(newlen)) return kErrListStorage;
      int32_t* idx = indexptr();
      int32_t first = mCount + 1;
      if (inside) {
        std::memmove(idx + at + k, idx + at, static_cast<size_t>(mCount - at + 1) * 4);
        mOutOfOrder = 1;
        first = at;
      }
      uchar* data = mData.data();
      uchar* rec = data + mDatalen;
      std::memset(rec, 0, static_cast<size_t>(mLinelen));
      rec[0] = static_cast<uchar>(mKind == listText ? 9 : 1);
      rec[mLinelen - 1] = crbtype::kEndMarker;
      putreclen(rec, mLinelen);
      for (int32_t j = 1; j < k; j++) std::memcpy(rec + static_cast<int64_t>(j) * mLinelen, rec, static_cast<size_t>(mLinelen));
      for (int32_t j = 0; j < k; j++) idx[first + j] = mDatalen + j * mLinelen;
      mDatalen = static_cast<int32_t>(newlen);
    } else {
      if (n > kListDataLimit / mLinelen) return kErrListStorage;
      const int64_t newlen = static_cast<int64_t>(n + 1) * mLinelen;
      if (mData.size() < newlen) {
        const int64_t spare = static_cast<int64_t>(mLinelen) * std::max<int32_t>(5, mCount / 16);
        if (!mData.alloc(newlen + spare)) return kErrListStorage;
      }
      uchar* data = mData.data();
      int32_t first = mCount + 1;
      if (inside) {
        std::memmove(data + static_cast<int64_t>(at + k) * mLinelen, data + static_cast<int64_t>(at) * mLinelen,
                     static_cast<size_t>(mCount - at + 1) * mLinelen);
        first = at;
      }
      uchar* rec = data + static_cast<int64_t>(first) * mLinelen;
      makeemptyrec(rec);
      for (int32_t j = 1; j < k; j++) std::memcpy(rec + static_cast<int64_t>(j) * mLinelen, rec, static_cast<size_t>(mLinelen));
      mDatalen = static_cast<int32_t>(newlen);
    }
    mCount = n;
    if (mMax >= 0 && mMax < mCount) mMax = mCount;
  }
  if (!mSmart)
    for (exclsttype* e = mExc; e; e = e->mNext) e->lstexp(n, at);
  return 0;
}

// ---------------------------------------------------------------------------
// Inserting and deleting lines

short lsttype::insline(int32_t& n) {
  if (isrow()) return kErrListBadArg;
  if (mCount >= mMax) return kErrListFull;
  short err = lstexp(mCount + 1, mCount + 1);
  if (err == 0) n = mCount;
  return err;
}

short lsttype::insline(int32_t at, const strxxx* text, int32_t value, int32_t& n) {
  if (isrow()) return kErrListBadArg;
  if (mCount >= mMax) return kErrListFull;
  if (at <= 0 || at > mCount + 1) at = mCount + 1;
  short err = lstexp(mCount + 1, at);
  if (err) return err;
  putline(at, text, value, 1);
  n = at;
  return 0;
}

void lsttype::removerecord(int32_t n) {
  // Removes line n's record from the storage of a variable or fixed kind.
  if (isfixedkind(mKind)) {
    uchar* data = mData.data();
    const int64_t from = static_cast<int64_t>(n + 1) * mLinelen;
    std::memmove(data + static_cast<int64_t>(n) * mLinelen, data + from, static_cast<size_t>(mDatalen - from));
    mDatalen -= mLinelen;
  } else {
    adjlinelen(n, 0, nullptr, nullptr);
    int32_t* idx = indexptr();
    std::memmove(idx + n, idx + n + 1, static_cast<size_t>(mCount - n) * 4);
    mCount--;
    if (squeezedue()) squeeze();
    return;
  }
  mCount--;
}

void lsttype::freelinelists(int32_t n) {
  // The lists the line's record points to are destroyed.
  setcrbline(n, 1);
  mCrb->dodftlistptr(1, 0, 0, 0);
}

short lsttype::delline(int32_t n) {
  if (isrow() || n < 1 || n > mCount) return kErrListBadArg;
  if (holder()->mListRefs && !mSmart) freelinelists(n);
  releasebuffer(n);
  if (mSmart) return mSmart->sm_delline(n, 0, 0);
  removerecord(n);
  if (mCurline > mCount) mCurline = mCount;
  setalt(altLines);
  for (exclsttype* e = mExc; e; e = e->mNext) {
    lstgrid* grid = e->mGrid;
    const bool off = grid && grid->currentrow() > mCount;
    if (off) grid->switchExceptions(0);
    e->delline(n);
    if (off) grid->switchExceptions(1);
  }
  return 0;
}

void lsttype::delalllines() {
  if (mListRefs) {
    dodftlistptr(1, 0, 0);
    mListRefs = 0;
  }
  mCrb->setaltered(0);
  dropbuffer();
  freestorage();
  mCurline = 0;
  mCount = 0;
  mRole = 0;
  mOutOfOrder = 0;
  setalt(altLines);
  if (mSmart) {
    smlsttype* smart = mSmart;
    mKind = smart->getunderlying()->mKind;
    mSmart = nullptr;
    delete smart;
  }
  while (mExc) {
    exclsttype* e = mExc;
    mExc = e->mNext;
    e->mNext = e->mPrev = nullptr;
    e->mOwner = nullptr;
    delete e;
  }
}

short lsttype::setfinalline(int32_t n, uchar compact) {
  if (isrow()) return kErrListBadArg;
  if (n < 0) return kErrListBadArg;
  // Growing, lstexp lets the buffer go when it must.
  if (n <= mCount || mLinelen == 0) flushbuffer();
  if (n > mCount) {
    short err = lstexp(n, 0);
    if (err) return err;
  } else if (n < mCount) {
    if (mSmart) {
      for (int32_t k = mCount; k > n; k--) mSmart->sm_delline(k, 0, 0);
      setalt(altLines);
      for (exclsttype* e = mExc; e; e = e->mNext) e->setfinalline(n, 0);
      return 0;
    }
    if (mListRefs)
      for (int32_t k = mCount; k > n; k--) freelinelists(k);
    dropbuffer();
    if (isfixedkind(mKind)) {
      mDatalen = (n + 1) * mLinelen;
      mCount = n;
    } else if (n == 1 && compact && !mExc) {
      compactone();
    } else {
      for (int32_t k = mCount; k > n; k--) removerecord(k);
      const int64_t indexsize = static_cast<int64_t>(n) * 4 + 160;
      if (mIndex.size() > indexsize) mIndex.alloc(indexsize);
    }
    if (mData.size() > static_cast<int64_t>(mDatalen) + 100) mData.alloc(static_cast<int64_t>(mDatalen) + 100);
    mCount = n;
    if (mCurline > n) mCurline = n;
  }
  setalt(altLines);
  for (exclsttype* e = mExc; e; e = e->mNext) e->setfinalline(n, 0);
  return 0;
}

void lsttype::compactone() {
  // A variable list cut to one line rebuilds its storage around that line:
  // the reserved bytes, line 0 and line 1, nothing else.
  hptr at;
  int32_t len = 0;
  lstads(1, at, len);
  std::vector<uchar> line(at.address(), at.address() + len);
  const int32_t line0 = mLinelen;
  const int64_t total = 4 + static_cast<int64_t>(line0) + len;
  handle data;
  handle index;
  if (!data.alloc(total + 100) || !index.alloc(4 * 1 + 40)) merror();
  uchar* d = data.data();
  std::memcpy(d, mData.data(), 4);
  std::memcpy(d + 4, mData.data() + indexptr()[0], static_cast<size_t>(line0));
  std::memcpy(d + 4 + line0, line.data(), static_cast<size_t>(len));
  auto* idx = reinterpret_cast<int32_t*>(index.data());
  idx[0] = 4;
  idx[1] = 4 + line0;
  mData = qnil;
  mIndex = qnil;
  mData = data;
  mIndex = index;
  mDatalen = static_cast<int32_t>(total);
  mHoles = 0;
  mCount = 1;
  mOutOfOrder = 0;
}

// ---------------------------------------------------------------------------
// Resizing a line in place

void lsttype::adjlinelen(int32_t n, int32_t newlen, hptr* out, const uchar* source) {
  if (mSmart || isfixedkind(mKind) || mLinelen == 0 || n < 0 || n > mCount) return;
  int32_t off = resizeline(n, newlen, source == nullptr);
  uchar* rec = mData.data() + off;
  if (source && newlen > 0) std::memmove(rec, source, static_cast<size_t>(newlen));
  if (newlen >= mLinelen && newlen > 0) putreclen(rec, newlen);
  // A record that went (newlen 0) still has its index entry: the caller
  // removes it, then squeezes when it is time.
  if (newlen > 0 && squeezedue()) {
    squeeze();
    off = indexptr()[n];
  }
  if (out) {
    out->han = mData.phan();
    out->offset = off;
  }
}

int32_t lsttype::resizeline(int32_t n, int32_t newlen, bool keep) {
  int32_t off = indexptr()[n];
  const int32_t len = reclenat(mData.data() + off);
  if (newlen != len) {
    if (off + len == mDatalen) {
      // The last record in storage grows or shrinks where it is.
      const int64_t g = static_cast<int64_t>(off) + newlen;
      if (g > kListDataLimit || !growdata(g)) merror();
      mDatalen = static_cast<int32_t>(g);
    } else if (newlen < len) {
      // Shrinking (or going, at 0) leaves the bytes behind the record unused.
      mHoles += len - newlen;
    } else {
      // Growing moves the record to the end of the block; nothing else moves.
      if (static_cast<int64_t>(mDatalen) + newlen > kListDataLimit && mHoles > 0) {
        squeeze();
        off = indexptr()[n];
      }
      const int64_t g = static_cast<int64_t>(mDatalen) + newlen;
      if (g > kListDataLimit || !growdata(g)) merror();
      uchar* data = mData.data();
      if (keep) {
        std::memcpy(data + mDatalen, data + off, static_cast<size_t>(len));
        std::memset(data + mDatalen + len, 0, static_cast<size_t>(newlen - len));
      }
      mHoles += len;
      off = mDatalen;
      indexptr()[n] = off;
      mDatalen = static_cast<int32_t>(g);
      mOutOfOrder = 1;
    }
  }
  return off;
}

bool lsttype::squeezedue() const {
  // Holes are squeezed out once they outweigh the records (and are more than
  // a few pages): each squeeze copies no more than the holes made since the
  // last one, so the cost per change stays constant.
  constexpr int32_t kHolesMin = 16384;
  return mHoles > kHolesMin && mHoles > mDatalen - mHoles;
}

void lsttype::squeeze() {
  if (isfixedkind(mKind) || mLinelen == 0 || !mData || !mIndex) return;
  if (mHoles == 0 && !mOutOfOrder) return;
  // The records are gathered in line order into a scratch block and copied
  // back, so that the data block (which addresses of lines name) stays.
  const int64_t live = static_cast<int64_t>(mDatalen) - mHoles;
  handle scratch;
  if (!scratch.alloc(live)) merror();
  const uchar* from = mData.data();
  uchar* to = scratch.data();
  std::memcpy(to, from, 4);
  int32_t* idx = indexptr();
  int32_t at = 4;
  for (int32_t k = 0; k <= mCount; k++) {
    const int32_t len = reclenat(from + idx[k]);
    std::memcpy(to + at, from + idx[k], static_cast<size_t>(len));
    idx[k] = at;
    at += len;
  }
  std::memcpy(mData.data(), to, static_cast<size_t>(at));
  scratch.alloc(0);
  mDatalen = at;
  mHoles = 0;
  mOutOfOrder = 0;
}

bool lsttype::growdata(int64_t need) {
  // Blocks grow by half again, so that appending lines or bytes costs a
  // constant amount per byte.
  if (mData.size() >= need) return true;
  const int64_t want = std::min<int64_t>(need + need / 2 + 100, static_cast<int64_t>(kListDataLimit) + 100);
  return mData.alloc(std::max(want, need));
}

// ---------------------------------------------------------------------------
// Clearing and replacing lines

void lsttype::rowline() {
  if (!isrow() || mCount > 0) return;
  mMax = kLineMaxDefault;
  if (setfinalline(1, 0)) gerror(kErrListStorage);
  mCurline = 1;
  mMax = kLineMaxRow;
}

void lsttype::clrline(int32_t n) {
  rowline();
  if (n < 0 || n > mCount) return;
  if (mListRefs && !mSmart) freelinelists(n);
  setalt(altLines);
  releasebuffer(n);
  if (mSmart) {
    mSmart->sm_saveoldcontents(n, 0, 0, 0);
    mSmart->getunderlying()->clrline(n == 0 ? 0 : mSmart->smartlineno(n));
    return;
  }
  hptr at;
  int32_t len;
  if (!lstads(n, at, len)) return;
  switch (mKind) {
    case listFixed:
    case listFixedLayout:
      makeemptyrec(at.address());
      break;
    case listVariable: {
      adjlinelen(n, sizeof kEmptyLine, nullptr, kEmptyLine);
      break;
    }
    case listText:
      adjlinelen(n, mLinelen, nullptr, nullptr);
      break;
    default:
      break;
  }
}

short lsttype::putline(int32_t n, crbtype* from) {
  rowline();
  if (n < 0 || n > mCount || listtyp() == listText || !from) return kErrListBadArg;
  if (from->holdslistrefs()) from->dodftlistptr(0, 0, 1, 0);
  setcrbline(n, 1);
  if (!mCrb->setrec(from)) merror();
  setalt(altLines);
  return 0;
}

short lsttype::putline(int32_t n, const strxxx* text, int32_t value, uchar keepLists) {
  rowline();
  if (n < 0 || n > mCount) return kErrListBadArg;
  if (n == 0) return 0;  // the reserved line 0 is never written
  if (listtyp() == listText) {
    if (mSmart) {
      releasebuffer(n);
      mSmart->sm_saveoldcontents(n, 0, 0, 0);
      lsttype* under = mSmart->getunderlying();
      short err = under->putline(mSmart->smartlineno(n), text, value, keepLists);
      setalt(altLines);
      return err;
    }
    releasebuffer(n);
    str255 conv;
    const uchar* p = nullptr;
    int32_t tl = 0;
    if (text) {
      if (text->cset() != kCsetPlatform && text->cset() != kCsetNeutral) {
        conv.assign(*text);
        conv.convcset(kCsetPlatform);
        p = conv.chars();
        tl = conv.len();
      } else {
        p = text->chars();
        tl = text->len();
      }
    }
    hptr at;
    adjlinelen(n, mLinelen + tl, &at, nullptr);
    uchar* rec = at.address();
    std::memcpy(rec + 6, &value, 4);
    if (tl) std::memcpy(rec + mLinelen, p, static_cast<size_t>(tl));
  } else {
    setcrbline(n, 1);
    putfirstcell(text, keepLists);
  }
  setalt(altLines);
  return 0;
}

void lsttype::putfirstcell(const strxxx* text, uchar keepLists) {
  // An empty line of a list of no columns has no first cell to store:
  // storing one would make the record's spare fields (extendfcnt adds
  // several) the list's columns. A text given the line makes it the one
  // column, with no spare fields.
  const bool nocolumns = colcnt() == 0;
  if (!text && nocolumns) return;
  mCrb->extendfcnt(1, nocolumns);
  crbfld* f = mCrb->fld(1);
  const bool holdslist = f && (f->type == kList || f->type == kRow);
  // An item reference column is a reference: an empty line's cell is left
  // unset, never written through a reference that names nothing.
  const bool unsetitem = f && f->type == kItemref && !text;
  if ((keepLists && holdslist) || unsetitem) return;
  fldval v;
  if (text)
    v.setchar(*text, 0);
  else
    v.setempty(kCharacter, 0);
  mCrb->putfval(1, v, 0, 1, 0);
}

// ---------------------------------------------------------------------------
// Appending a line from its values

short lsttype::beginappend() {
  mAppending = 0;
  if (isrow() || listtyp() == listText) return kErrListBadArg;
  if (mCount >= mMax) return kErrListFull;
  bool fresh = false;
  if (short err = freshvariableline(fresh)) return err;
  if (!fresh) {
    // A smart list records every line it is given, a fixed line is its
    // slot, and a list read from bytes may keep a longer line than a new
    // one starts with: the line is inserted and its cells filled through
    // the general paths.
    int32_t n = 0;
    short err = insline(0, nullptr, 0, n);
    if (err) return err;
    mAppending = 2;
    mAppendLine = n;
    return 0;
  }
  flushbuffer();
  // The buffer takes the record a new variable line starts with (what
  // lstexp writes), as its own copy of a line past the last: the general paths
  // never write such a copy back, so an operation in between drops it. Its
  // cells need no reading: each is what a cell that is not stored reads.
  if (!mCrb->setfreshrec(kEmptyLine, mLinelen)) merror();
  if (holder()->mListRefs) mCrb->setholdslistrefs(1);
  mBufline = mCount + 1;
  mBufcopy = 1;
  mAppending = 1;
  mAppendFirst = 0;
  return 0;
}

short lsttype::freshvariableline(bool& fresh) {
  fresh = false;
  if (mSmart || isfixedkind(mKind)) return 0;
  if (mLinelen == 0) {
    short err = createstorage();
    if (err) return err;
  }
  fresh = mLinelen == static_cast<int32_t>(sizeof kEmptyLine);
  return 0;
}

void lsttype::abandonappend() {
  const uchar mode = mAppending;
  mAppending = 0;
  if (mode == 2 && mAppendLine == mCount)
    delline(mAppendLine);
  else if (mode == 1 && mBufline == mCount + 1 && mBufcopy)
    dropbuffer();
}

fldval* lsttype::appendcell(short col) {
  fldval* out = nullptr;
  if (col < 1 || col > colcnt()) return nullptr;
  if (mAppending == 2) {
    getcvalp(mAppendLine, col, out, 1);
    return out;
  }
  if (mAppending != 1 || mBufline != mCount + 1 || !mBufcopy) return nullptr;
  if (col == 1) mAppendFirst = 1;
  mCrb->getfvalp(col, out, 1);
  return out;
}

bool lsttype::appendput(short col, fldval& value) {
  if (col < 1 || col > colcnt()) return false;
  if (mAppending == 2) {
    setcrbline(mAppendLine, 1);
  } else {
    if (mAppending != 1 || mBufline != mCount + 1 || !mBufcopy) return false;
    if (col == 1) mAppendFirst = 1;
  }
  mCrb->putfval(col, value, 0, 0, 0);
  return true;
}

short lsttype::endappend(int32_t& n) {
  const uchar mode = mAppending;
  mAppending = 0;
  if (mode == 2) {
    // The line is in the list already; a line added or removed since
    // leaves it not the last.
    if (mAppendLine != mCount) return kErrListBadArg;
    n = mAppendLine;
    return 0;
  }
  if (mode != 1 || mBufline != mCount + 1 || !mBufcopy) return kErrListBadArg;
  // A first cell left unfilled is what insline gives it.
  if (!mAppendFirst) putfirstcell(nullptr, 1);
  mCrb->recunset(0, 0);
  if (mCrb->holdslistrefs()) holder()->mListRefs = 1;
  // The packed record stays in the buffer while the line is made for it,
  // straight from it (a record of no items leaves the empty line).
  mBufline = -1;
  mBufcopy = 0;
  hptr src;
  int32_t len = 0;
  mCrb->getrec(src, len);
  const uchar* rec = src.address();
  const bool items = rec && len >= 2 && rec[0] + 1 < len;
  const short err = items ? appendvarline(rec, len) : lstexp(mCount + 1, mCount + 1);
  dropbuffer();
  if (err) return err;
  n = mCount;
  return 0;
}

int32_t lsttype::appendlines(fldval* const* cells, short cols, int32_t rows, short& err) {
  err = 0;
  if (isrow() || listtyp() == listText || cols < 0 || cols > colcnt() || (!cells && cols > 0)) {
    err = kErrListBadArg;
    return 0;
  }
  mAppending = 0;
  int32_t taken = 0;
  for (; taken < rows; ++taken) {
    fldval* const* line = cells + static_cast<int64_t>(taken) * cols;
    if (mCount >= mMax) {
      err = kErrListFull;
      break;
    }
    if (!appendplain(line, cols)) {
      // A line the record cannot be built for here goes cell by cell.
      err = beginappend();
      if (err) break;
      bool dropped = false;
      for (short c = 1; c <= cols && !dropped; ++c) {
        fldval* cell = appendcell(c);
        dropped = !cell;
        if (cell) *cell = *line[c - 1];
      }
      if (dropped) {
        // Not met while cols fit the list and nothing else touches it;
        // a line missing a value is not stored, nor counted.
        abandonappend();
        err = kErrListBadArg;
        break;
      }
      int32_t n = 0;
      err = endappend(n);
      if (err) break;
    }
  }
  return taken;
}

bool lsttype::appendplain(fldval* const* line, short cols) {
  if (cols < 1 || !startplain()) return false;
  for (short c = 1; c <= cols; ++c) {
    const crbfld* f = mCrb->fld(c);
    if (!f || !crbtype::appenditem(*f, *line[c - 1], mAppendRec)) return false;
  }
  return storeplain();
}

bool lsttype::startplain() {
  // The same lines beginappend builds in the buffer: a variable list's
  // new line, which starts as the empty line.
  bool fresh = false;
  if (freshvariableline(fresh) || !fresh) return false;
  mAppendRec.assign(kEmptyLine, kEmptyLine + sizeof kEmptyLine - 1);
  return true;
}

bool lsttype::storeplain() {
  std::vector<uchar>& rec = mAppendRec;
  rec.push_back(crbtype::kEndMarker);
  if (rec.size() > static_cast<std::size_t>(crbtype::kMaxRecLen)) return false;
  // As beginappend does: a line the buffer holds is written back first.
  flushbuffer();
  return appendvarline(rec.data(), static_cast<int32_t>(rec.size())) == 0;
}

namespace {

// The four and the eight bytes at p as a whole number, low byte first,
// written so that the compiler reads each in one load.
uint32_t lowfirst4(const uchar* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint64_t lowfirst8(const uchar* p) { return lowfirst4(p) | static_cast<uint64_t>(lowfirst4(p + 4)) << 32; }

// True when none of the n bytes at p has its high bit set; eight at a time.
bool plainascii(const uchar* p, uint32_t n) {
  constexpr uint32_t kWord = 8;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  uint32_t i = 0;
  for (; i + kWord <= n; i += kWord)
    if (lowfirst8(p + i) & kHighBits) return false;
  for (; i < n; ++i)
    if (p[i] & 0x80) return false;
  return true;
}

}  // namespace

bool lsttype::appendrawitems(const lstcolumn* columns, short cols, int32_t r, crbitemroom& rec) {
  const auto row = static_cast<std::size_t>(r);
  for (short c = 1; c <= cols; ++c) {
    const lstcolumn& col = columns[c - 1];
    const crbfld* f = mCrb->fld(c);
    if (!f) return false;
    if (col.nulls && col.nulls[row]) {
      crbtype::appendnullitem(*f, fftNone, rec);
      continue;
    }
    switch (col.kind) {
      case lstcolumn::kInt:
        if (!crbtype::appendlongitem(*f, static_cast<int32_t>(lowfirst4(col.values + row * 4)), rec)) return false;
        break;
      case lstcolumn::kNumber: {
        const uint64_t bits = lowfirst8(col.values + row * 8);
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (!crbtype::appendnumberitem(*f, x, rec)) return false;
        break;
      }
      case lstcolumn::kText: {
        const uchar* p = col.values + col.starts[row];
        const uint32_t n = col.lengths[row];
        if (col.cset == kCsetNative || plainascii(p, n)) {
          crbtype::appendtextitem(*f, p, static_cast<int32_t>(n), rec);
        } else {
          // A text to be made native goes as its value does.
          fldval v;
          v.setchar(col.cset, p, static_cast<int32_t>(n), 0);
          if (!crbtype::appenditem(*f, v, rec)) return false;
        }
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

int32_t lsttype::appendcolumns(const lstcolumn* columns, short cols, int32_t rows, short& err) {
  err = 0;
  if (isrow() || listtyp() == listText || cols < 0 || cols > colcnt() || (!columns && cols > 0)) {
    err = kErrListBadArg;
    return 0;
  }
  // A block of no columns is lines of no cells, taken as the lines of
  // values take them.
  if (cols == 0) return appendlines(nullptr, 0, rows, err);
  mAppending = 0;
  // The block's records are built one after another in room made once;
  // each starts as a new variable line does, as the empty line.
  constexpr std::size_t kHeadBytes = sizeof kEmptyLine - 1;
  constexpr std::size_t kRoomBytes = 256;
  crbitemroom rec;
  rec.reserve(kRoomBytes);
  int32_t taken = 0;
  for (; taken < rows; ++taken) {
    if (mCount >= mMax) {
      err = kErrListFull;
      break;
    }
    if (taken == 0) {
      // Whether new lines start as the empty line is asked once: nothing
      // here changes the list's kind or how its storage starts lines.
      bool fresh = false;
      if (freshvariableline(fresh) || !fresh) {
        err = kErrListBadArg;
        break;
      }
    }
    rec.clear();
    std::memcpy(rec.take(kHeadBytes - 1), kEmptyLine, kHeadBytes);
    if (!appendrawitems(columns, cols, taken, rec)) {
      err = kErrListBadArg;
      break;
    }
    *rec.take(0) = crbtype::kEndMarker;
    if (rec.size() > crbtype::kMaxRecLen) {
      err = kErrListBadArg;
      break;
    }
    // The first line lets go of the buffer and marks the change, as
    // storeplain does; the lines after it find both done.
    short stored = 0;
    if (taken == 0) {
      flushbuffer();
      stored = appendvarline(rec.data(), rec.size());
    } else {
      stored = storevarline(rec.data(), rec.size());
    }
    if (stored) {
      err = kErrListBadArg;
      break;
    }
  }
  return taken;
}

void lsttype::getline(int32_t n, strxxx* text, int32_t& value) {
  if (isrow()) {
    rowline();
    n = 1;
  }
  if (n == 0) {
    if (text) text->clear();
    value = 0;
    return;
  }
  if (n < 0 || n > mCount) return;
  if (listtyp() == listText) {
    if (mBufline == n && mBufcopy) flushbuffer();
    hptr at;
    int32_t len;
    if (!lstads(n, at, len)) return;
    const uchar* rec = at.address();
    std::memcpy(&value, rec + 6, 4);
    const int32_t linelen = mSmart ? mSmart->getunderlying()->mLinelen : mLinelen;
    if (text) {
      const int32_t tl = std::max(0, len - linelen);
      text->set(rec + linelen, static_cast<short>(std::min<int32_t>(tl, text->capacity())), kCsetPlatform);
    }
    return;
  }
  value = 0;
  if (!text) return;
  setcrbline(n);
  fldval v;
  mCrb->getfval(1, kCharacter, 0, v);
  v.getchar(*text, 0);
}

void lsttype::copyline(int32_t n, lsttype* from, int32_t m) {
  if (!from) return;
  from->setcrbline(m);
  from->mCrb->recunset(0, 0);
  hptr at;
  int32_t len = 0;
  from->mCrb->getrec(at, len);
  std::vector<uchar> rec;
  if (len > 0 && at.address()) rec.assign(at.address(), at.address() + len);
  setcrbline(n, 1);
  if (!mCrb->setrec(rec.data(), static_cast<int32_t>(rec.size()), 0)) merror();
  mCrb->recset(1);
  if (from->holder()->mListRefs) {
    // The copied line gets lists of its own, never the other line's.
    mCrb->setholdslistrefs(1);
    if (!mCrb->dodftlistptr(0, 1, 0, 0)) merror();
    holder()->mListRefs = 1;
  }
  // The copy is the line's new content: it reaches the line when the buffer
  // moves on or is emptied.
  mCrb->setaltered(1);
  setalt(altLines);
}

void lsttype::swaplines(int32_t a, int32_t b) {
  if (a < 1 || b < 1 || a > mCount || b > mCount || a == b) return;
  flushbuffer();
  if (mSmart) {
    mSmart->getunderlying()->swaplines(mSmart->smartlineno(a), mSmart->smartlineno(b));
    setalt(altLines);
    return;
  }
  if (isfixedkind(mKind)) {
    std::vector<uchar> scratch(static_cast<size_t>(mLinelen));
    uchar* pa = mData.data() + static_cast<int64_t>(a) * mLinelen;
    uchar* pb = mData.data() + static_cast<int64_t>(b) * mLinelen;
    std::memcpy(scratch.data(), pa, scratch.size());
    std::memcpy(pa, pb, scratch.size());
    std::memcpy(pb, scratch.data(), scratch.size());
  } else {
    int32_t* idx = indexptr();
    std::swap(idx[a], idx[b]);
    mOutOfOrder = 1;
  }
  setalt(altLines);
  for (exclsttype* e = mExc; e; e = e->mNext) e->swaplines(a, b);
}

bool lsttype::isemptyline(int32_t n) {
  if (n < 1 || n > mCount) return true;
  if (isfixedkind(listtyp())) return false;
  if (mBufline == n && mBufcopy) flushbuffer();
  hptr at;
  int32_t len;
  if (!lstads(n, at, len)) return true;
  const int32_t minlen = mSmart ? mSmart->getunderlying()->mLinelen : mLinelen;
  return len <= minlen;
}

bool lsttype::nextline(int32_t& n, uchar skipEmpty, uchar forEdit) {
  if (n < 0) n = 0;
  for (n++; n <= mCount; n++) {
    if (skipEmpty && isemptyline(n)) continue;
    setcrbline(n, forEdit);
    return true;
  }
  n = 0;
  return false;
}

void lsttype::inslinedone(int32_t n) {
  if (mSmart) mSmart->sm_inslinedone(n, 0);
}

// ---------------------------------------------------------------------------
// Current line, maximum, kind and row mode

short lsttype::setcurline(int32_t n) {
  if (isrow() || n < 0 || n > mCount + 1) return kErrListBadArg;
  mCurline = n;
  return 0;
}

short lsttype::setlinemax(int32_t n) {
  if (isrow()) return kErrListBadArg;
  mMax = std::clamp(n, mCount, kLineMaxDefault);
  setalt(altLines);
  for (exclsttype* e = mExc; e; e = e->mNext) e->setlinemax(n);
  return 0;
}

void lsttype::setrow(uchar row) {
  if (!row) {
    if (!isrow()) return;
    mMax = kLineMaxDefault;
    mCurline = 1;
    return;
  }
  if (isrow()) {
    rowline();
    return;
  }
  if (mSmart) setsmart(0);
  mMax = kLineMaxDefault;
  if (mCurline > 1) swaplines(mCurline, 1);
  if (setfinalline(1, 1)) gerror(kErrListStorage);
  hptr at;
  if (lstads(1, at)) at.address()[1] &= static_cast<uchar>(~(kLineSelected | kLineSavedSel));
  mCurline = 1;
  mMax = kLineMaxRow;
}

void lsttype::setltyp(listtype kind) {
  if (kind == mKind) return;
  delete static_cast<str255*>(mClassname);
  mClassname = nullptr;
  delete mClassrow;
  mClassrow = nullptr;
  setinst(nullptr);
  delalllines();
  mCrb->recset(0);
  const bool smart = kind == listSmart;
  mKind = smart ? listVariable : kind;
  rdeftype* def = mCrb->getrdef();
  if (isfixedkind(mKind) && def) {
    for (short i = 1; i <= def->fldcnt(); i++) {
      finfotype info;
      def->getfinfo(i, info);
      bool change = false;
      if (info.needsfln() && info.length > 255) {
        info.length = 255;
        change = true;
      }
      if (info.type != kCharacter && info.isvarln()) {
        info.type = kCharacter;
        info.subtype = 0;
        info.length = 0;
        change = true;
      }
      if (change) def->setfinfo(i, info);
    }
    mCrb->rdefchanged();
  }
  if (smart) setsmart(1);
}

void lsttype::clear(listtype kind) {
  delalllines();
  clearcols();
  mKind = kind == listSmart ? listVariable : kind;
}

short lsttype::setsmart(uchar on) {
  if (on) {
    if (mSmart) return 1;
    if (isrow()) return 0;
    flushbuffer();
    short err = 0;
    auto* part = new (std::nothrow) smlsttype(this, err);
    if (!part || err) merror();
    mSmart = part;
    mKind = listSmart;
    return 1;
  }
  if (!mSmart) return 1;
  flushbuffer();
  mSmart->copyback();
  smlsttype* part = mSmart;
  mSmart = nullptr;
  delete part;
  return 1;
}

short lsttype::swap(lsttype* other) {
  if (!other || other == this) return other ? 0 : kErrListBadArg;
  if (isrow() != other->isrow()) return kErrListBadArg;
  flushbuffer();
  other->flushbuffer();
  std::swap(mCrb, other->mCrb);
  std::swap(mCurline, other->mCurline);
  std::swap(mCount, other->mCount);
  std::swap(mMax, other->mMax);
  std::swap(mKind, other->mKind);
  std::swap(mRole, other->mRole);
  std::swap(mLinelen, other->mLinelen);
  std::swap(mIndex, other->mIndex);
  std::swap(mDatalen, other->mDatalen);
  std::swap(mHoles, other->mHoles);
  std::swap(mData, other->mData);
  std::swap(mOutOfOrder, other->mOutOfOrder);
  std::swap(mSortingUnder, other->mSortingUnder);
  std::swap(mListRefs, other->mListRefs);
  std::swap(mInst, other->mInst);
  std::swap(mNocase, other->mNocase);
  std::swap(mSmart, other->mSmart);
  std::swap(mColrefs, other->mColrefs);
  std::swap(mColcap, other->mColcap);
  std::swap(mClassname, other->mClassname);
  std::swap(mClassrow, other->mClassrow);
  if (mSmart) mSmart->setlist(this);
  if (other->mSmart) other->mSmart->setlist(other);
  for (lsttype* l : {this, other}) {
    lsttype* holder = l->mSmart ? l->mSmart->getunderlying() : l;
    for (exclsttype* e = l->mExc; e; e = e->mNext) {
      if (e->mMax >= 0) e->mMax = std::max(holder->mMax, holder->mCount);
      e->setfinalline(holder->mCount, 0);
    }
    l->setalt(altAll);
  }
  return 0;
}

short lsttype::dup(lsttype* from) {
  if (!from || from == this) return 0;
  from->flushbuffer();
  setinst(nullptr);
  delalllines();
  mAltered = 0;
  delete[] mColrefs;
  mColrefs = nullptr;
  mColcap = 0;
  short err = mCrb->dup(from->mCrb, 0);
  if (err) return err;
  // The copied row buffer still views the other list's record: give it an
  // empty record of its own.
  mCrb->recset(0);
  mBufline = -1;
  mBufcopy = 0;
  if (from->mIndex && !mIndex.dup(from->mIndex)) merror();
  if (from->mData && !mData.dup(from->mData)) merror();
  mCurline = from->mCurline;
  mCount = from->mCount;
  mMax = from->mMax;
  mKind = from->mKind;
  mRole = from->mRole;
  mLinelen = from->mLinelen;
  mDatalen = from->mDatalen;
  mHoles = from->mHoles;
  mOutOfOrder = from->mOutOfOrder;
  mListRefs = from->mListRefs;
  if (mKind == listFixedLayout) mCrb->setisflen(1);
  if (from->mSmart) {
    auto* part = new (std::nothrow) smlsttype(this, from->mSmart, err);
    if (!part) merror();
    if (err) {
      delete part;
      return err;
    }
    mSmart = part;
    mKind = listSmart;
    if (part->getunderlying()->mKind == listFixedLayout) mCrb->setisflen(1);
  }
  if (mListRefs && !dodftlistptr(0, 1, 0)) merror();
  mNocase = from->mNocase;
  if (from->mColcap > 0 && from->mColrefs) {
    mColrefs = new (std::nothrow) LSTfldfnxn[from->mColcap + 1];
    if (!mColrefs) merror();
    mColcap = from->mColcap;
    for (short i = 1; i <= mColcap; i++) mColrefs[i] = from->mColrefs[i];
  }
  if (from->mInst) mInst = instances().copyfor(this, from->mInst);
  if (from->mClassname) {
    auto* name = new (std::nothrow) str255;
    if (!name) merror();
    name->assign(*from->mClassname);
    mClassname = name;
  }
  setalt(altAll);
  return 0;
}

// ---------------------------------------------------------------------------
// Selection

uchar* lsttype::flagsptr(int32_t n) {
  hptr at;
  if (!lstads(n, at)) return nullptr;
  return at.address() + 1;
}

void lsttype::storeflags(int32_t n, uchar flags) {
  uchar* p = flagsptr(n);
  if (!p) return;
  *p = flags;
  // A private copy of the line in the buffer carries the flags too.
  if (mBufline == n && mBufcopy && mCrb->rhanhasdata() && mCrb->getreclen() > 1 &&
      islinemode(mCrb->recbytes()[0]))
    mCrb->recbytes()[1] = flags;
}

short lsttype::selline(int32_t n, uchar on, uchar saved) {
  if (isrow() || n < 1 || n > mCount) return kErrListBadArg;
  uchar* p = flagsptr(n);
  if (!p) return kErrListBadArg;
  const uchar bit = saved ? kLineSavedSel : kLineSelected;
  storeflags(n, static_cast<uchar>(on ? (*p | bit) : (*p & ~bit)));
  setalt(altSelection);
  return 0;
}

bool lsttype::islinesel(int32_t n, uchar saved) {
  if (isrow()) return true;
  if (n < 1 || n > mCount) return false;
  const uchar* p = flagsptr(n);
  return p && (*p & (saved ? kLineSavedSel : kLineSelected)) != 0;
}

uchar lsttype::getlineflags(int32_t n) {
  if (n < 1 || n > mCount) return 0;
  const uchar* p = flagsptr(n);
  return p ? *p : 0;
}

short lsttype::setlineflags(int32_t n, uchar flags) {
  if (n < 1 || n > mCount || !flagsptr(n)) return kErrListBadArg;
  storeflags(n, flags);
  setalt(altSelection);
  return 0;
}

short lsttype::doselop(seloptype op, int32_t from, int32_t to, uchar breakAllowed, uchar checkBreak) {
  if (isrow()) return kErrListBadArg;
  setalt(altSelection);
  flushbuffer();
  const int32_t last = std::min(to, mCount);
  for (int32_t k = std::max(from, 0); k <= last; k++) {
    if (checkBreak && (k & 0xFF) == 0 && testesc(breakAllowed, 0)) return kErrListBreak;
    uchar* p = flagsptr(k);
    if (!p) continue;
    const uchar f = *p;
    const bool s = (f & kLineSelected) != 0;
    const bool v = (f & kLineSavedSel) != 0;
    bool ns = s;
    bool nv = v;
    switch (op) {
      case selSelect: ns = true; break;
      case selDeselect: ns = false; break;
      case selInvert: ns = !s; break;
      case selSave: nv = s; break;
      case selRestore: ns = v; break;
      case selSwap: ns = v; nv = s; break;
      case selAnd: ns = s && v; break;
      case selOr: ns = s || v; break;
      case selXor: ns = s != v; break;
      default: break;
    }
    *p = static_cast<uchar>((f & ~(kLineSelected | kLineSavedSel)) | (ns ? kLineSelected : 0) |
                            (nv ? kLineSavedSel : 0));
  }
  return 0;
}

short lsttype::getselectionstate(fldval& out) {
  if (isrow()) return kErrListBadArg;
  std::vector<uchar> bytes(static_cast<size_t>(mCount) + 1, 0);
  for (int32_t k = 0; k <= mCount; k++) {
    const uchar* p = flagsptr(k);
    bytes[static_cast<size_t>(k)] = p && (*p & kLineSelected) ? 1 : 0;
  }
  out.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  return 0;
}

short lsttype::setselectionstate(fldval& in) {
  if (isrow()) return kErrListBadArg;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  in.getbinary(p, n, lock);
  if (n <= 0 || !p) return kErrListBadArg;
  std::vector<uchar> bytes(p, p + n);
  const int32_t last = std::min<int32_t>(mCount, n - 1);
  for (int32_t k = 0; k <= last; k++) {
    uchar* f = flagsptr(k);
    if (!f) continue;
    storeflags(k, static_cast<uchar>(bytes[static_cast<size_t>(k)] ? (*f | kLineSelected) : (*f & ~kLineSelected)));
  }
  setalt(altSelection);
  return 0;
}

// ---------------------------------------------------------------------------
// Change marking and the owner instance

void lsttype::setalt(LSTaltType what) {
  mAltered = 1;
  if (what == altCell || !mCrb) return;
  superinst* inst = mCrb->remoteform();
  if (!inst || !instances().islevel(inst, mCrb->remoteid()) || !instances().hasvarstates(inst)) return;
  instances().markvarstate(inst, mCrb->colinparent(), what == altSelection ? 1 : 0);
}

void lsttype::setinst(appinst* inst) {
  if (mInstGuard || inst == mInst) return;
  mInstGuard = 1;
  appinst* old = mInst;
  mInst = inst;
  if (old && instances().islive(old)) instances().close(old, 0, 0, 1);
  if (inst) mNocase = 0;
  mInstGuard = 0;
}

// ---------------------------------------------------------------------------
// Exception lists

short lsttype::addExceptionList(exclsttype* exc) {
  if (!exc) return kErrListBadArg;
  lsttype* holder = mSmart ? mSmart->getunderlying() : this;
  if (exc->mOwner) exc->mOwner->removeExceptionList(exc);
  exc->mPrev = nullptr;
  exc->mNext = holder->mExc;
  if (holder->mExc) holder->mExc->mPrev = exc;
  holder->mExc = exc;
  exc->mOwner = holder;
  exc->mMax = holder->mMax;
  if (exc->mCount != holder->mCount) {
    const int32_t max = exc->mMax;
    if (max < 0) exc->mMax = kLineMaxDefault;
    short err = exc->setfinalline(holder->mCount, 0);
    exc->mMax = max;
    return err;
  }
  return 0;
}

void lsttype::removeExceptionList(exclsttype* exc) {
  if (!exc) return;
  lsttype* holder = mSmart ? mSmart->getunderlying() : this;
  bool found = false;
  for (exclsttype* e = holder->mExc; e; e = e->mNext)
    if (e == exc) found = true;
  if (!found) return;
  if (exc->mPrev)
    exc->mPrev->mNext = exc->mNext;
  else
    holder->mExc = exc->mNext;
  if (exc->mNext) exc->mNext->mPrev = exc->mPrev;
  exc->mNext = exc->mPrev = nullptr;
  exc->mOwner = nullptr;
}

int32_t lsttype::getExceptionLine(int32_t n) { return mSmart ? mSmart->smartlineno(n) : n; }

exclsttype::exclsttype(lstgrid* grid, listtype kind, crbtype* unused, short& err)
    : lsttype(kind, unused, err), mGrid(grid) {}

exclsttype::exclsttype(lstgrid* grid, lsttype* from, short& err) : lsttype(from, err), mGrid(grid) {}

exclsttype::exclsttype(lstgrid* grid, const uchar* bytes, int32_t length, short& err)
    : lsttype(nullptr, bytes, length, err, 0, nullptr), mGrid(grid) {}

exclsttype::~exclsttype() {
  if (mGrid) mGrid->zeroExceptionList();
  if (mOwner) mOwner->removeExceptionList(this);
}

// ---------------------------------------------------------------------------
// The line buffer

void lsttype::releasebuffer(int32_t n) {
  // Line n is about to be deleted or rewritten: its own pending edits go,
  // another line's are written back.
  // A smart list keeps a deleted line underneath until the deletes are
  // saved, so its edits are never dropped.
  if (mBufline == n && !mSmart)
    dropbuffer();
  else
    flushbuffer();
}

void lsttype::dropbuffer() {
  // Empties the buffer without writing a private copy back: the line is
  // about to be deleted or rewritten.
  mBufline = -1;
  mBufcopy = 0;
  mCrb->recset(0);
}

bool lsttype::setcrbline(int32_t n, uchar forEdit, uchar keepHistory) {
  const bool valid = n >= 1 && n <= mCount;
  if (n == mBufline && !(valid && forEdit && !mBufcopy)) return mBufcopy != 0;
  if (mBufcopy && mBufline >= 1 && mBufline <= mCount && mCrb->checkalt()) {
    if (isfixedkind(listtyp())) fitheldtexts();
    mCrb->recunset(0, 0);
    if (mCrb->isaltered()) setalt(altLines);
    if (mCrb->holdslistrefs()) holder()->mListRefs = 1;
    savecrbline(mBufline, mCrb);
  }
  const bool wasempty = !(mBufline >= 1 && mBufline <= mCount) && !mBufcopy;
  if (!valid) {
    mBufline = n;
    mBufcopy = 0;
    if (!wasempty || mCrb->rhanhasdata() == false) mCrb->recset(0);
    return false;
  }
  if (mSmart && forEdit && !keepHistory) mSmart->sm_saveoldcontents(n, 0, 0, 1);
  hptr at;
  int32_t len = 0;
  if (!lstads(n, at, len)) {
    mBufline = n;
    mBufcopy = 0;
    mCrb->recset(0);
    return false;
  }
  if (forEdit) {
    if (!mCrb->setrec(at, len, 1)) merror();
  } else {
    mCrb->setrec(at, len, 0);
  }
  mCrb->recset(1);
  // The row resolves the list items of a line only when told they are there.
  if (holder()->mListRefs) mCrb->setholdslistrefs(1);
  mBufline = n;
  mBufcopy = forEdit ? 1 : 0;
  return mBufcopy != 0;
}

void lsttype::fitheldtexts() {
  for (short c = 1; c <= colcnt(); ++c) {
    const crbfld* f = mCrb->fld(c);
    if (!f || f->packed || f->type != kCharacter) continue;
    finfotype type;
    getctyp(c, type);
    fldval* v = nullptr;
    mCrb->getfvalp(c, v, 0);
    if (v && type.length > 0) v->reducecharlen(type.length);
  }
}

void lsttype::savecrbline(int32_t n, crbtype* row) {
  if (!row || n < 0) return;
  if (mSmart) {
    lsttype* under = mSmart->getunderlying();
    under->flushbuffer();
    under->savecrbline(n == 0 ? 0 : mSmart->smartlineno(n), row);
    return;
  }
  if (n > mCount || mLinelen == 0) return;
  hptr src;
  int32_t len = 0;
  row->getrec(src, len);
  const uchar* rec = src.address();
  if (!rec || len < 2) return;
  const uchar n0 = rec[0];
  if (n0 + 1 >= len) return;
  const uchar flags = islinemode(n0) ? rec[1] : 0;
  switch (mKind) {
    case listVariable:
      putvarline(n, rec, len);
      break;
    case listText:
      adjlinelen(n, len, nullptr, rec);
      break;
    case listFixed:
    case listFixedLayout: {
      uchar* slot = mData.data() + static_cast<int64_t>(n) * mLinelen;
      if (mKind == listFixedLayout || n0 == 1) {
        // Fixed layout: the record is the slot's image.
        const int32_t cut = std::min(len, mLinelen);
        if (slot != rec) std::memmove(slot, rec, static_cast<size_t>(cut));
        if (cut < mLinelen) std::memset(slot + cut, 0, static_cast<size_t>(mLinelen - cut));
        if (len > mLinelen) endat(slot, rec, len);
      } else {
        std::vector<uchar> line(static_cast<size_t>(len) - n0 + 1, 0);
        line[0] = 1;
        line[1] = flags;
        std::memcpy(line.data() + 2, rec + n0 + 1, static_cast<size_t>(len - n0 - 1));
        const auto nl = static_cast<int32_t>(line.size());
        const int32_t cut = std::min(nl, mLinelen);
        std::memcpy(slot, line.data(), static_cast<size_t>(cut));
        if (cut < mLinelen) std::memset(slot + cut, 0, static_cast<size_t>(mLinelen - cut));
        if (nl > mLinelen) endat(slot, line.data(), nl);
      }
      break;
    }
    default:
      break;
  }
}

namespace {

// A variable line's length for record rec of len bytes: its special area
// sized to the record's length class, the items after it unchanged.
int64_t varlinelen(const uchar* rec, int32_t len) {
  const uchar n0 = rec[0];
  return static_cast<int64_t>(len) - n0 + sizeclass(len, n0);
}

}  // namespace

void lsttype::writevarline(uchar* line, const uchar* rec, int32_t len) {
  const uchar n0 = rec[0];
  const uchar ns = sizeclass(len, n0);
  line[0] = ns;
  line[1] = islinemode(n0) ? rec[1] : 0;
  if (ns > 2) std::memset(line + 2, 0, static_cast<size_t>(ns - 1));
  std::memcpy(line + ns + 1, rec + n0 + 1, static_cast<size_t>(len - n0 - 1));
  putreclen(line, static_cast<int32_t>(varlinelen(rec, len)));
}

short lsttype::appendvarline(const uchar* rec, int32_t len) {
  assert(mKind == listVariable && !mSmart && mLinelen > 0);
  // As a line added at the end by lstexp: a private copy of another line
  // stays in the buffer, anything else is let go first.
  if (!(mBufcopy && mBufline >= 1 && mBufline <= mCount)) flushbuffer();
  setalt(altLines);
  return storevarline(rec, len);
}

short lsttype::storevarline(const uchar* rec, int32_t len) {
  assert(mKind == listVariable && !mSmart && mLinelen > 0);
  const int64_t newlen = varlinelen(rec, len);
  if (static_cast<int64_t>(mDatalen) + newlen > kListDataLimit && mHoles > 0) squeeze();
  const int64_t end = static_cast<int64_t>(mDatalen) + newlen;
  if (end > kListDataLimit) return kErrListStorage;
  const int64_t indexneed = static_cast<int64_t>(mCount + 1) * 4 + 4;
  if (mIndex.size() < indexneed && !mIndex.alloc(indexneed + indexneed / 2 + 40)) return kErrListStorage;
  if (!growdata(end)) return kErrListStorage;
  writevarline(mData.data() + mDatalen, rec, len);
  indexptr()[++mCount] = mDatalen;
  mDatalen = static_cast<int32_t>(end);
  if (mMax >= 0 && mMax < mCount) mMax = mCount;
  for (exclsttype* e = mExc; e; e = e->mNext) e->lstexp(mCount, mCount);
  return 0;
}

void lsttype::putvarline(int32_t n, const uchar* rec, int32_t len) {
  const int64_t newlen = varlinelen(rec, len);
  if (newlen > kListDataLimit) merror();
  const uchar* block = mData.data();
  if (rec < block || rec >= block + mData.size()) {
    // The record is not in the list's storage (the usual case: the
    // buffer's own copy): the line is written straight into its place.
    const int32_t off = resizeline(n, static_cast<int32_t>(newlen), false);
    writevarline(mData.data() + off, rec, len);
    if (squeezedue()) squeeze();
    return;
  }
  // The record lies in the storage the new line may move: it is made in a
  // copy of its own first.
  std::vector<uchar> line(static_cast<size_t>(newlen), 0);
  writevarline(line.data(), rec, len);
  adjlinelen(n, static_cast<int32_t>(newlen), nullptr, line.data());
}

void lsttype::endat(uchar* slot, const uchar* rec, int32_t len) {
  // A record longer than the fixed line: an item longer than its column's
  // room in the longest record is left out (its column reads as not
  // stored), so that what the line keeps depends on its values alone, not
  // on when the buffer wrote it back; the other items are kept whole. The
  // record is cut, never in the middle of an item, only where even these
  // do not fit.
  int32_t p = rec[0] + 1;
  std::memcpy(slot, rec, static_cast<size_t>(p));
  int32_t out = p;
  int32_t field = 1;
  while (p < len) {
    const uchar b = rec[p];
    const uchar cls = b >> 5;
    const uchar type = b & 0x1F;
    int64_t size = 0;
    int32_t fields = 1;
    if (type == 0) {
      if (cls >= 3 || p + 1 >= len) break;
      size = 1;  // run: count byte
      fields = rec[p + 1];
    } else {
      switch (cls) {
        case 3:
          size = getdftlen(type);
          break;
        case 4: {
          short off = 0;
          int32_t dl = 0;
          if (!crbtype::getvlenofflen(rec + p, len - p, off, dl)) size = len;
          else size = static_cast<int64_t>(off) - 1 + dl;
          break;
        }
        case 5:
          size = 4;
          break;
        case 7:
          size = 5;
          break;
        default:
          size = 0;
      }
    }
    if (p + 1 + size >= len) break;
    const int64_t room = type == 0 ? -1 : mCrb->fieldroom(static_cast<short>(field));
    const bool leftout = room >= 0 && 1 + size > room;
    const int64_t take = leftout ? 1 : 1 + size;
    if (out + take + 1 > mLinelen) break;
    if (leftout)
      slot[out] = type;  // not stored
    else
      std::memcpy(slot + out, rec + p, static_cast<size_t>(take));
    out += static_cast<int32_t>(take);
    p += static_cast<int32_t>(1 + size);
    field += fields;
  }
  std::memset(slot + out, 0, static_cast<size_t>(mLinelen - out));
  slot[out] = crbtype::kEndMarker;
}

bool lsttype::dodftlistptr(uchar freeLists, uchar duplicate, uchar flatten) {
  // Each line is taken into the buffer for edit, its list items are handled
  // by the row buffer, and the changed record goes back when the buffer moves.
  bool ok = true;
  uchar dup = duplicate;
  uchar drop = 0;
  for (int32_t n = 1; n <= mCount; n++) {
    setcrbline(n, 1);
    if (!mCrb->dodftlistptr(freeLists, dup, flatten, drop)) {
      ok = false;
      if (!duplicate) {
        mCrb->setaltered(1);
        break;
      }
      // A copy failed: the remaining lines let go of their lists rather than
      // share them with the list they were copied from.
      dup = 0;
      drop = 1;
    }
    mCrb->setaltered(1);
  }
  flushbuffer();
  return ok;
}
