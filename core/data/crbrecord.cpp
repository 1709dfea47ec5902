// The stored record bytes of a row: finding a field's item, resizing items
// in place, special fields, the fixed layout and whole records, and giving
// up the record lock a row holds (through its slot's view).
//
// Every reader here takes the record length as the only truth about how many
// bytes there are: an item or run that would reach past the end is treated
// as the end of the record, so no walk ever reads outside the record.

#include <algorithm>
#include <cassert>
#include <cstring>

#include "core/data/crbitem.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/crbslot.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/util/encodings.h"
#include "platform/errors.h"

namespace {

constexpr int32_t kBlockSlack = 100;
// The most a row's block may exceed a record (and its slack) and still be
// reused for it.
constexpr int64_t kReuseSpare = 16384;

using crbitem::isend;
using crbitem::isrun;
using crbitem::leadclass;
using crbitem::leadtype;

// The length prefix a variable item of len bytes needs.
inline int32_t prefixlen(int64_t len) { return len <= 253 ? 1 : len <= 65535 ? 3 : 5; }

// The slot a field takes in the fixed layout and in the longest record: the
// lead byte and the fixed length of its stored type, or the lead byte, the
// length prefix and the definition's length for a type that carries a
// length (a length of 0 gives a slot that holds the empty value). Gives -1
// for a type that has neither.
int64_t fieldslot(const finfotype& info, bool nodef) {
  if (nodef) return 1;
  const int16_t fixed = getdftlen(ffttodft(info.type, info.subtype));
  if (fixed > 0) return 1 + fixed;
  if (info.needsfln()) {
    const int64_t len = std::max<int32_t>(info.length, 0);
    return 1 + len + prefixlen(len);
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Block management

void crbtype::dropblock() {
  if (mOwnsRec) mRecHan.alloc(0);
  mRecHan = handle();
  mOwnsRec = 0;
  bound();
  mRecPos = hptr();
}

void crbtype::growblock(int32_t n) {
  if (!mRecHan) {
    mRecHan = handle();
    mOwnsRec = 1;
    bound();
  }
  if (mRecHan.size() < n) {
    if (!mRecHan.calloc(static_cast<int64_t>(n) + kBlockSlack)) merror();
  }
  mRecPos.han = mRecHan.phan();
  mRecPos.offset = 0;
}

void crbtype::emptyrecord() {
  if (!rhanhasdata()) {
    // A viewed record is never edited: the row takes a block of its own.
    if (!mOwnsRec) mRecHan = handle();
    mRecPos = hptr();
  }
  growblock(2);
  uchar* r = recbytes();
  r[0] = 0;
  r[1] = kEndMarker;
  mRecLen = 2;
  mRecHan.setused(2);
  mOffsetsUp = 0;
}

bool crbtype::rhanhasdata() const { return mRecHan && mRecPos.han == mRecHan.phan(); }


// ---------------------------------------------------------------------------
// Lengths and layout

int32_t crbtype::maxreclen(short n) {
  if (mFixed) return mFixedLen;
  int64_t total = static_cast<int64_t>(n) + 2;
  if (!mRdef) return static_cast<int32_t>(total);
  // The definition's fields only: the spare fields that extendfcnt adds
  // beyond it are never stored in a record of this length.
  const short count = mRdef->fldcnt();
  for (short i = 1; i <= count; i++) {
    finfotype info;
    mRdef->getfinfo(i, info);
    const int64_t slot = fieldslot(info, false);
    if (slot < 0) return kMaxRecLen;
    total += slot;
    if (total >= kMaxRecLen) return kMaxRecLen;
  }
  return static_cast<int32_t>(total);
}

int64_t crbtype::fieldroom(short i) const {
  if (!mRdef || i < 1 || i > mRdef->fldcnt()) return -1;
  finfotype info;
  mRdef->getfinfo(i, info);
  return fieldslot(info, false);
}

int32_t crbtype::setisflen(short n) {
  // With a definition only its fields get a slot (the descriptors are made
  // first when the definition has more fields than the row); every field
  // beyond it shares the end marker's offset, reads as not stored and
  // cannot be written. A row without definition gives each field a slot of
  // the lead byte alone.
  short slots = mFcnt;
  if (mRdef) {
    const short count = mRdef->fldcnt();
    for (short i = static_cast<short>(mFcnt + 1); i <= count; i++) set1fld(i);
    slots = std::min(mFcnt, count);
  }
  int64_t pos = static_cast<int64_t>(n) + 1;
  for (short i = 1; i <= slots; i++) {
    finfotype info;
    if (mRdef) mRdef->getfinfo(i, info);
    int64_t slot = fieldslot(info, mRdef == nullptr);
    if (slot < 0) slot = 1;
    mFlds[i].itemoffset = static_cast<int32_t>(std::min<int64_t>(pos, kMaxRecLen));
    pos += slot;
    if (pos >= kMaxRecLen) pos = kMaxRecLen - 1;
  }
  for (short i = static_cast<short>(slots + 1); i <= mFcnt; i++) mFlds[i].itemoffset = static_cast<int32_t>(pos);
  mFixed = 1;
  bound();
  mFixedLen = static_cast<int32_t>(pos + 1);
  mOffsetsUp = mFcnt;
  return mFixedLen;
}

// ---------------------------------------------------------------------------
// Navigation

namespace {

// itemsize over the record bytes r of reclen bytes: the walk that sets up
// the offsets measures every item of a record read with it, in line.
inline int32_t itemsizeof(const uchar* r, int32_t reclen, int32_t p) {
  const uchar b = r[p];
  switch (leadclass(b)) {
    case crbtype::kClassFixed:
      return getdftlen(leadtype(b));
    case crbtype::kClassVariable: {
      short off;
      int32_t len;
      if (!crbtype::getvlenofflen(r + p, reclen - p, off, len)) return -1;
      const int64_t size = static_cast<int64_t>(off) - 1 + len;
      return size > crbtype::kMaxRecLen ? -1 : static_cast<int32_t>(size);
    }
    case crbtype::kClassFragment:
      return 4;
    case crbtype::kClassList:
      return 5;
    default:
      return 0;
  }
}

using crbitem::kStepStop;
using crbitem::kStepVariable;
using crbitem::stepof;

struct steptable {
  int16_t size[256];
  steptable() {
    for (int b = 0; b < 256; b++) {
      const uchar lead = static_cast<uchar>(b);
      if (isend(lead) || isrun(lead)) {
        size[b] = kStepStop;
      } else if (leadclass(lead) == crbtype::kClassVariable) {
        size[b] = kStepVariable;
      } else {
        // Every other class has a size the lead byte alone decides.
        const uchar one[2] = {lead, crbtype::kEndMarker};
        size[b] = static_cast<int16_t>(itemsizeof(one, 2, 0));
      }
    }
  }
};

const int16_t* steps() {
  static const steptable table;
  return table.size;
}

}  // namespace

const int16_t* crbitem::stepsizes() { return steps(); }

int32_t crbtype::itemsize(int32_t p) const { return itemsizeof(recbytes(), mRecLen, p); }

int32_t crbitem::itemsize(const uchar* r, int32_t reclen, int32_t p) { return itemsizeof(r, reclen, p); }

int32_t crbitem::stepsize(const uchar* r, int32_t reclen, int32_t p) {
  if (isend(r[p]) || isrun(r[p])) return -2;
  return stepof(steps(), r, reclen, p);
}

bool crbitem::wholerecord(const uchar* r, int32_t n) { return fieldcount(r, n) >= 0; }

int32_t crbitem::fieldcount(const uchar* r, int32_t n) { return leadbytes(r, n, nullptr, 0); }

int32_t crbitem::leadbytes(const uchar* r, int32_t n, uchar* leads, int32_t count) {
  if (leads && count > 0) std::memset(leads, 0, static_cast<size_t>(count));
  if (!r || n < 2 || r[0] + 2 > n) return -1;
  int64_t p = r[0] + 1;
  int32_t fields = 0;
  while (p < n) {
    const uchar b = r[p];
    if (isend(b)) return p == n - 1 ? fields : -1;
    if (isrun(b)) {
      // The count byte must lie before the end marker.
      if (p + 2 >= n) return -1;
      fields += r[p + 1];
      p += 2;
      continue;
    }
    const int32_t size = itemsizeof(r, n, static_cast<int32_t>(p));
    if (size < 0) return -1;
    if (fields < count && leads) leads[fields] = b;
    ++fields;
    p += 1 + size;
  }
  return -1;
}

bool crbtype::getvlenofflenlong(const uchar* p, int32_t avail, short& dataoffset, int32_t& len) {
  if (p[1] == 254) {
    if (avail < 4) return false;
    unsigned short v;
    cfmxwordC(p + 2, v);
    dataoffset = 4;
    len = v;
    return true;
  }
  if (avail < 6) return false;
  int32_t v;
  cfmxlongC(p + 2, v);
  if (v < 0) return false;
  dataoffset = 6;
  len = v;
  return true;
}

void crbtype::getvlenofflen(const hptr& at, short& dataoffset, int32_t& len) {
  // Without a bound the caller vouches for the item; the widest prefix is read
  // only when its marker byte asks for it.
  getvlenofflen(at.address(), 6, dataoffset, len);
}

short crbtype::firstat(int32_t p, short upto) const {
  short f = upto;
  while (f > 1 && mFlds[f - 1].itemoffset == p) f--;
  return f;
}

[[gnu::hot]] void crbtype::setuproff(short upto, hptr& at) {
  if (upto > mFcnt) upto = mFcnt;
  if (mOffsetsUp >= upto) {
    at = mRecPos;
    return;
  }
  if (mFixed) {
    mOffsetsUp = mFcnt;
    at = mRecPos;
    return;
  }
  if (mRecLen < 2 || !recbytes()) emptyrecord();
  short f;
  int32_t p;
  if (mOffsetsUp <= 0) {
    f = 1;
    p = recbytes()[0] + 1;
    if (p >= mRecLen) {
      emptyrecord();
      p = 1;
    }
  } else {
    f = firstat(mFlds[mOffsetsUp].itemoffset, mOffsetsUp);
    p = mFlds[f].itemoffset;
  }
  uchar* r = recbytes();
  const int16_t* const sizes = steps();
  while (f <= upto) {
    uchar b = p >= mRecLen - 1 ? kEndMarker : r[p];
    if (isend(b)) {
      for (short g = f; g <= mFcnt; g++) mFlds[g].itemoffset = p;
      mOffsetsUp = mFcnt;
      mRecLen = p + 1;
      at = mRecPos;
      return;
    }
    if (isrun(b)) {
      if (p + 2 < mRecLen) {
        const int32_t last = std::min<int32_t>(f - 1 + r[p + 1], mFcnt);
        for (short g = f; g <= last; g++) mFlds[g].itemoffset = p;
        if (last >= mFcnt) {
          mOffsetsUp = mFcnt;
          at = mRecPos;
          return;
        }
        f = static_cast<short>(last + 1);
        p += 2;
        continue;
      }
    } else {
      const int32_t size = stepof(sizes, r, mRecLen, p);
      const int64_t next = static_cast<int64_t>(p) + 1 + size;
      if (size >= 0 && next < mRecLen) {
        mFlds[f].itemoffset = p;
        f++;
        p = static_cast<int32_t>(next);
        continue;
      }
    }
    // A run or item that reaches past the end: the record ends here.
    mRecLen = p + 1;
    if (rhanhasdata()) {
      r[p] = kEndMarker;
      mRecHan.setused(mRecLen);
    }
  }
  // The fields after upto are usually read next: the whole items that
  // follow are set up now rather than measured again by a walk of their
  // own. A run, the end or an item that does not fit is left to the walk
  // that asks for its field.
  const short walked = static_cast<short>(f - 1);
  if (!mWalkAhead) {
    mOffsetsUp = std::max(upto, walked);
    at = mRecPos;
    return;
  }
  // The record's length and the field table held locally: the offsets
  // written on the way could otherwise alias them for the compiler.
  const int32_t reclen = mRecLen;
  const short fcnt = mFcnt;
  crbfld* const flds = mFlds;
  while (f <= fcnt && p < reclen - 1 && sizes[r[p]] != kStepStop) {
    const int32_t size = stepof(sizes, r, reclen, p);
    const int64_t next = static_cast<int64_t>(p) + 1 + size;
    if (size < 0 || next >= reclen) break;
    flds[f].itemoffset = p;
    f++;
    p = static_cast<int32_t>(next);
  }
  mOffsetsUp = std::max<short>(std::max(upto, walked), static_cast<short>(f - 1));
  at = mRecPos;
}

int32_t crbtype::itemin(const uchar* r, int32_t n, short i) {
  // As setuproff walks a record just set (recset takes one of no items
  // after its special fields as empty).
  return crbitem::itemat(steps(), r, n, i);
}

void crbtype::setupallroff() {
  hptr at;
  setuproff(mFcnt, at);
}

uchar crbtype::leadof(short i) {
  hptr at;
  setuproff(i, at);
  const int32_t p = mFlds[i].itemoffset;
  if (p < 0 || p >= mRecLen - 1 || !recbytes()) return kEndMarker;
  // A walked item was measured by the walk; a fixed-layout record is never
  // walked, so its item is measured here against the record and the slot.
  if (!itemfits(i, p)) return kEndMarker;
  return recbytes()[p];
}


bool crbtype::itemfits(short i, int32_t p) const {
  const int32_t limit = itemlimit(i);
  if (p < 1 || p >= limit) return false;
  const uchar b = recbytes()[p];
  // A run or the end: only the lead byte is read for a field (a run's count
  // byte is read by the walk, which checks it).
  if (leadtype(b) == 0) return true;
  const int32_t size = itemsize(p);
  return size >= 0 && static_cast<int64_t>(p) + 1 + size <= limit;
}

lsttype* crbtype::listofitem(const uchar* p) const {
  if (!mHoldsListRefs) return nullptr;
  int32_t id;
  cfmxlongC(p + 2, id);
  return lsttype::fromident(id);
}

void crbtype::releaseitem(int32_t p) {
  uchar* r = recbytes();
  const uchar b = r[p];
  if (leadclass(b) == kClassFragment) {
    filptr pos;
    ctofptrC(mSlot ? mSlot->wideptrs() : 1, r + p + 1, pos);
    if (mSlot && (r[p + 1] | r[p + 2] | r[p + 3] | r[p + 4]))
      mSlot->nrdwr(kFpDelete, mTrans, this, pos, kFragValue, 0, 0, nullptr);
    std::memset(recbytes() + p + 1, 0, 4);
  } else if (leadclass(b) == kClassList) {
    if (lsttype* list = listofitem(r + p)) delete list;
    std::memset(recbytes() + p + 1, 0, 5);
  }
}

void crbtype::expandrhan(short i, int32_t pos, int32_t delta, hptr& at) {
  if (delta == 0) return;
  const int32_t newlen = mRecLen + delta;
  if (delta > 0) growblock(newlen);
  uchar* r = recbytes();
  if (delta > 0)
    std::memmove(r + pos + delta, r + pos, static_cast<std::size_t>(mRecLen - pos));
  else
    std::memmove(r + pos, r + pos - delta, static_cast<std::size_t>(mRecLen - pos + delta));
  mRecLen = newlen;
  mRecHan.setused(mRecLen);
  for (short g = static_cast<short>(i + 1); g <= mOffsetsUp; g++) mFlds[g].itemoffset += delta;
  at = mRecPos;
}

void crbtype::ownrecord() {
  if (rhanhasdata()) return;
  hptr pos;
  int32_t len;
  getrec(pos, len);
  if (!setrec(pos, len, 1)) merror();
}

int32_t crbtype::setuprofflen(short i, hptr at, int32_t len) {
  if (i < 1 || len < 0 || len > kMaxRecLen - mRecLen - 16) return 0;
  if (i > mFcnt) extendfcnt(i);
  ownrecord();
  setuproff(i, at);
  int32_t p = mFlds[i].itemoffset;
  if (mFixed) {
    // The slot's size is fixed: an item that does not fit is not written.
    const int32_t end = slotend(i);
    if (p >= 1 && 1 + static_cast<int64_t>(len) <= end - p && end <= mRecLen - 1) return p;
    return 0;
  }
  const uchar b = p >= mRecLen - 1 ? kEndMarker : recbytes()[p];
  if (leadtype(b) != 0) {
    const int32_t s = itemsize(p);
    // Only a fragment or a list item holds something to let go of.
    if (leadclass(b) == kClassFragment || leadclass(b) == kClassList) releaseitem(p);
    if (s != len) expandrhan(i, p + 1, len - s, at);
    return p;
  }
  if (isrun(b)) {
    uchar* r = recbytes();
    const short f = firstat(p, i);
    const int32_t l = f - 1 + r[p + 1];
    const uchar runlead = b;
    if (f < i) {
      r[p + 1] = static_cast<uchar>(i - f);
      mFlds[i].itemoffset = p + 2;
      if (i < l) {
        expandrhan(i, p + 2, 2, at);
        r = recbytes();
        r[p + 2] = runlead;
        r[p + 3] = static_cast<uchar>(l - i);
      }
      expandrhan(i, p + 2, len + 1, at);
      return p + 2;
    }
    if (i < l) {
      r[p + 1] = static_cast<uchar>(l - i);
      expandrhan(i, p, len + 1, at);
      return p;
    }
    expandrhan(i, p + 1, len - 1, at);
    return p;
  }
  // The end of the record. Fields between the last item and field i become
  // runs of not stored fields, so that none of them reads field i's item.
  short f = firstat(p, i);
  while (f < i) {
    const int32_t k = std::min<int32_t>(i - f, kMaxRun);
    expandrhan(i, p, 2, at);
    uchar* r = recbytes();
    r[p] = 0x00;
    r[p + 1] = static_cast<uchar>(k);
    for (short g = f; g < f + k; g++) mFlds[g].itemoffset = p;
    p += 2;
    f = static_cast<short>(f + k);
  }
  mFlds[i].itemoffset = p;
  expandrhan(i, p, len + 1, at);
  return p;
}

int32_t crbtype::vlenhead(int32_t len) {
  if (len > 65535) return 6;
  return len > 253 ? 4 : 2;
}

void crbtype::putvlenhead(uchar* r, dfttype t, int32_t len) {
  r[0] = static_cast<uchar>(0x80 | (t & 0x1F));
  const int32_t off = vlenhead(len);
  if (off == 6) {
    r[1] = 255;
    ctoxlongC(len, r + 2);
  } else if (off == 4) {
    r[1] = 254;
    ctoxwordC(static_cast<unsigned short>(len), r + 2);
  } else {
    r[1] = static_cast<uchar>(len);
  }
}

bool crbtype::vlentorhan(short i, hptr at, dfttype t, const uchar* data, int32_t len, hptr* dataat) {
  const int32_t off = vlenhead(len);
  const int32_t room = len + off - 1;
  // Data inside this record moves when room is made: keep a copy.
  handle keep;
  const uchar* rec = recbytes();
  if (data && rec && data >= rec && data < rec + mRecLen) {
    if (!keep.alloc(len)) merror();
    std::memcpy(keep.data(), data, static_cast<std::size_t>(len));
    data = keep.data();
  }
  const int32_t p = setuprofflen(i, at, room);
  if (!p) {
    if (keep) keep.alloc(0);
    return false;
  }
  uchar* r = recbytes();
  putvlenhead(r + p, t, len);
  if (data && len > 0) std::memcpy(r + p + off, data, static_cast<std::size_t>(len));
  if (dataat) {
    *dataat = mRecPos;
    dataat->offset += p + off;
  }
  // Most values come from outside the record and were not copied.
  if (keep) keep.alloc(0);
  return true;
}

bool crbtype::hantoxfilptr(short i, hptr, dfttype t, handle& data) {
  if (!mSlot) return false;
  const uchar b = leadof(i);
  filptr pos;
  const int32_t p0 = mFlds[i].itemoffset;
  bool rewrite = false;
  if (leadclass(b) == kClassFragment && leadtype(b) != 0) {
    const uchar* r = recbytes() + p0;
    rewrite = (r[1] | r[2] | r[3] | r[4]) != 0;
    if (rewrite) ctofptrC(mSlot->wideptrs(), r + 1, pos);
  }
  if (rewrite) {
    if (mSlot->nrdwr(kFpRewrite, mTrans, this, pos, kFragValue, 0, 0, &data)) return false;
    ownrecord();
    uchar* r = recbytes() + p0;
    r[0] = crbitem::lead(kClassFragment, t);
    uchar* w = r + 1;
    cfmfptrC(mSlot->wideptrs(), pos, w);
    return true;
  }
  if (mSlot->nrdwr(kFpNew, mTrans, this, pos, kFragValue, 0, 0, &data)) return false;
  if (!setfragitem(i, t, pos)) {
    mSlot->nrdwr(kFpDelete, mTrans, this, pos, kFragValue, 0, 0, nullptr);
    return false;
  }
  return true;
}

bool crbtype::setfragitem(short i, dfttype t, const filptr& at) {
  if (!mSlot) return false;
  hptr where;
  const int32_t p = setuprofflen(i, where, 4);
  if (!p) return false;
  uchar* r = recbytes() + p;
  r[0] = crbitem::lead(kClassFragment, t);
  uchar* w = r + 1;
  cfmfptrC(mSlot->wideptrs(), at, w);
  return true;
}

// ---------------------------------------------------------------------------
// Special fields

void crbtype::adjsfbytes(short n) {
  if (n < 0 || n > 255 || n % 4) return;
  if (mRecLen < 2 || !recbytes()) emptyrecord();
  ownrecord();
  uchar* r = recbytes();
  const int32_t old = r[0];
  if (old + 1 >= mRecLen) return;
  if (n == old) return;
  hptr at;
  const short up = mOffsetsUp;
  mOffsetsUp = 0;  // the caller resets the offsets
  expandrhan(0, old + 1, n - old, at);
  mOffsetsUp = up;
  r = recbytes();
  if (n > old) std::memset(r + old + 1, 0, static_cast<std::size_t>(n - old));
  r[0] = static_cast<uchar>(n);
}

int32_t crbtype::readsfval(short k) {
  if (k >= 0) return 0;
  if (!(k == -1 && mRecordSet)) lazyreload();
  const int32_t need = 4 * -static_cast<int32_t>(k);
  const uchar* r = recbytes();
  if (!r || mRecLen < 1 || r[0] < need || need >= mRecLen) return 0;
  int32_t v;
  cfmxlongC(r + need - 3, v);
  return v;
}

void crbtype::putsfval(short k, int32_t x) {
  if (k >= 0) return;
  const int32_t need = 4 * -static_cast<int32_t>(k);
  // The area's length is one byte: special fields beyond -63 cannot exist.
  if (need > 252) return;
  lazyreload();
  keysnow();
  if (mRecLen < 2 || !recbytes()) emptyrecord();
  ownrecord();
  uchar* r = recbytes();
  const int32_t old = r[0];
  if (old + 1 >= mRecLen) {
    emptyrecord();
    r = recbytes();
  }
  if (r[0] < need) {
    hptr at;
    const int32_t from = r[0] + 1;
    const int32_t delta = need - r[0];
    expandrhan(0, from, delta, at);
    r = recbytes();
    std::memset(r + from, 0, static_cast<std::size_t>(delta));
    r[0] = static_cast<uchar>(need);
  }
  ctoxlongC(x, r + need - 3);
  mAltered = 1;
}

// ---------------------------------------------------------------------------
// Whole records

void crbtype::initrec(short n, hptr* at) {
  if (n < 0 || n > 252) n = 0;
  const int32_t len = mFixed ? mFixedLen : n + 2;
  (void)at;  // records are always made in the row's own block
  if (!rhanhasdata()) {
    if (!mOwnsRec) mRecHan = handle();
    mRecPos = hptr();
  }
  growblock(len + 2 * mFcnt);
  uchar* r = recbytes();
  // The commonest record, the empty one, is its two bytes written alone.
  if (len > 2) std::memset(r + 1, 0, static_cast<std::size_t>(len - 2));
  r[0] = static_cast<uchar>(n);
  r[len - 1] = kEndMarker;
  mRecLen = len;
  mRecHan.setused(len);
  mOffsetsUp = mFixed ? mFcnt : 0;
}

bool crbtype::setreclen(int32_t len) {
  if (len < 0) return false;
  if (!(mRecHan && mRecHan.size() >= len)) {
    if (!mRecHan) {
      mOwnsRec = 1;
      bound();
    }
    if (!mRecHan.calloc(static_cast<int64_t>(len) + kBlockSlack)) return false;
  }
  mRecPos.han = mRecHan.phan();
  mRecPos.offset = 0;
  mRecLen = len;
  mRecHan.setused(len);
  return true;
}

bool crbtype::setrec(const uchar* src, int32_t len, uchar append) {
  if (len < 0) return false;
  if (append) {
    ownrecord();
    const int32_t old = mRecLen;
    handle keep;
    const uchar* rec = recbytes();
    if (src && rec && src >= rec && src < rec + old) {
      if (!keep.alloc(len)) return false;
      std::memcpy(keep.data(), src, static_cast<std::size_t>(len));
      src = keep.data();
    }
    const bool ok = setreclen(old + len);
    if (ok && src && len) std::memcpy(recbytes() + old, src, static_cast<std::size_t>(len));
    keep.alloc(0);
    mOffsetsUp = 0;
    return ok;
  }
  // A row that reads record after record (a walk, a find) keeps the block
  // it owns when the next record fits it with the slack: a block for each
  // record read cost more than the copy. A block far larger than the record
  // goes, so that one long record does not hold its size for every short
  // one read after it. The bytes may come from the block itself.
  const int64_t want = static_cast<int64_t>(len) + kBlockSlack;
  if (mOwnsRec && mRecHan && mRecHan.size() >= want && mRecHan.size() - want <= kReuseSpare) {
    if (src && len) std::memmove(mRecHan.data(), src, static_cast<std::size_t>(len));
  } else {
    handle fresh;
    if (!fresh.alloc(want)) return false;
    if (src && len) std::memcpy(fresh.data(), src, static_cast<std::size_t>(len));
    dropblock();
    mRecHan = fresh;
    mOwnsRec = 1;
    bound();
  }
  mRecHan.setused(len);
  mRecPos.han = mRecHan.phan();
  mRecPos.offset = 0;
  mRecLen = len;
  mOffsetsUp = 0;
  return true;
}

bool crbtype::setrec(hptr& src, int32_t len, uchar copy) {
  if (copy) return setrec(src.address(), len, 0);
  mRecPos = src;
  mRecLen = len < 0 ? 0 : len;
  mOffsetsUp = 0;
  return true;
}

bool crbtype::setrec(handle& h, uchar owns, uchar copy) {
  if (copy) {
    if (!h) {
      initrec(0);
      return true;
    }
    return setrec(h.data(), h.used(), 0);
  }
  bound();
  if (h == mRecHan && h) {
    mOwnsRec = owns;
  } else {
    dropblock();
    if (!h) {
      mOwnsRec = 1;
      initrec(0);
      h = mRecHan;
      return true;
    }
    mRecHan = h;
    mOwnsRec = owns;
  }
  mRecPos.han = mRecHan.phan();
  mRecPos.offset = 0;
  mRecLen = std::min(mRecHan.used(), mRecHan.size());
  if (mRecLen < 0) mRecLen = 0;
  mOffsetsUp = 0;
  return true;
}

bool crbtype::setrec(crbtype* other) {
  if (!other || other == this) return false;
  other->recunset(0, 0);
  hptr pos;
  int32_t len;
  other->getrec(pos, len);
  if (!setrec(pos, len, 1)) return false;
  recset(1);
  mAltered = 1;
  return true;
}

void crbtype::libsetrec(const uchar* src, int32_t len) {
  if (len < 0) len = 0;
  if (!mOwnsRec) dropblock();
  if (!rhanhasdata()) mRecPos = hptr();
  if (!mRecHan) {
    mOwnsRec = 1;
    bound();
  }
  if (mRecHan.size() < len && !mRecHan.calloc(static_cast<int64_t>(len) + kBlockSlack)) merror();
  if (!mRecHan && !mRecHan.calloc(kBlockSlack)) merror();
  if (len) std::memmove(mRecHan.data(), src, static_cast<std::size_t>(len));
  mRecPos.han = mRecHan.phan();
  mRecPos.offset = 0;
  mRecLen = len;
  mRecHan.setused(len);
  for (short i = 1; i <= mFcnt; i++) mFlds[i].packed = 1;
  mRecordSet = 1;
  mDataValid = 1;
  mAltered = 0;
  mOffsetsUp = 0;
}

void crbtype::getrec(hptr& out, int32_t& len) const {
  out = mRecPos;
  len = mRecLen;
}

bool crbtype::getrec(handle& h, uchar copy) {
  if (copy) {
    handle fresh;
    if (!fresh.alloc(static_cast<int64_t>(mRecLen) + 4)) {
      h = handle();
      return false;
    }
    if (mRecLen > 0 && recbytes()) std::memcpy(fresh.data(), recbytes(), static_cast<std::size_t>(mRecLen));
    fresh.setused(mRecLen);
    h = fresh;
    return true;
  }
  if (!rhanhasdata()) {
    if (mRecLen > 0 && recbytes()) ownrecord();
    else initrec(0);
  }
  mRecHan.setused(mRecLen);
  h = mRecHan;
  return true;
}

void crbtype::swaprechan(handle& h) {
  if (h == mRecHan) return;
  recunset(1, 0);
  if (mRecHan) mRecHan.setused(mRecLen);
  handle previous = rhanhasdata() ? mRecHan : handle();
  // A block of its own that the row kept while it viewed other bytes goes.
  if (mOwnsRec && !previous) mRecHan.alloc(0);
  mRecHan = handle();
  mOwnsRec = 0;
  bound();
  mRecPos = hptr();
  setrec(h, 1, 0);
  h = previous;
  recset(1);
}

[[gnu::hot]] void crbtype::recset(uchar holdsrecord, uchar keys, uchar defaults) {
  // Where the last part of a stored value was read or written belongs to
  // the record the row held before: another record's value has a chain of
  // its own.
  mLastBlobField = 0;
  mLastBlobPos = 0;
  mDataValid = 1;
  mRecordSet = holdsrecord;
  mAltered = 0;
  if (!holdsrecord) {
    if (mLockOwner) recunlock(transof(nullptr), 0);
    mCurrPos.segment = 0;
    mHasRecord = 0;
    mSeqno = 0;
    initrec(0);
    for (short i = 1; i <= mFcnt; i++) {
      crbfld& f = mFlds[i];
      if (defaults) mVals[i].setdefault(f.type, f.subtype, f.defmode());
      f.packed = 0;
      f.flags &= static_cast<uchar>(~(crbfld::kAltered | crbfld::kTruncated | crbfld::kSet));
    }
  } else {
    for (short i = 1; i <= mFcnt; i++) mFlds[i].packed = 1;
    if (mSlot) {
      mHasRecord = mCurrPos.segment != 0;
      mSeqno = getsfval(-1);
      mChangeStamp = mSlot->changestamp();
    }
    if (rhanhasdata()) {
      const uchar* r = recbytes();
      if (mRecHan.size() < mRecLen || !heldasread(r, mRecLen)) emptyrecord();
    }
  }
  mOffsetsUp = mFixed ? mFcnt : 0;
  // Key buffers exist only while the row is bound to a slot. A record's
  // keys are made when asked for (keyof); an emptied row's at once.
  if (mSlot && keys) {
    const bool later = !holdsrecord && keys == kKeysLater;
    for (crbind* e = mIndexes; e; e = e->next) e->pending = holdsrecord || later;
    mKeysPending = holdsrecord && mIndexes;
    if (!holdsrecord && !later) mSlot->loademptykeys(this);
  }
}

void crbtype::makekey(crbind* e) {
  e->pending = 0;
  if (mSlot) mSlot->loadkey(this, e);
}

void crbtype::makekeys() {
  mKeysPending = 0;
  for (crbind* e = mIndexes; e; e = e->next)
    if (e->pending) makekey(e);
}

bool crbtype::putitems(const uchar* items, int32_t n, short last, const int32_t* starts) {
  if (mFixed || !dataready() || !rhanhasdata() || !hasfield(last) || n < 1 || n > kMaxRecLen - mRecLen - 16)
    return false;
  const uchar* rec = recbytes();
  if (!rec || mRecLen != rec[0] + 2) return false;
  for (short i = 1; i <= mFcnt; i++)
    if (mFlds[i].packed || (mFlds[i].flags & crbfld::kSet)) return false;
  keysnow();
  // The items go where the end marker lies, which moves after them.
  const int32_t at = mRecLen - 1;
  growblock(mRecLen + n);
  uchar* r = recbytes();
  std::memcpy(r + at, items, static_cast<std::size_t>(n));
  mRecLen += n;
  r[mRecLen - 1] = kEndMarker;
  mRecHan.setused(mRecLen);
  if (starts) {
    // Where the builder put each item; the fields after last are at the end.
    for (short i = 1; i <= last; i++) mFlds[i].itemoffset = at + starts[i];
    for (short i = static_cast<short>(last + 1); i <= mFcnt; i++) mFlds[i].itemoffset = mRecLen - 1;
    mOffsetsUp = mFcnt;
    assert(offsetsaswalked());
  } else {
    mOffsetsUp = 0;
    hptr pos;
    setuproff(last, pos);
  }
  r = recbytes();
  // As a text stored into its item leaves its field (storetext); a field
  // without an item holds its default, as an emptied row's do.
  for (short i = 1; i <= mFcnt; i++) {
    crbfld& f = mFlds[i];
    if (i > last || isrun(r[f.itemoffset])) {
      mVals[i].setdefault(f.type, f.subtype, f.defmode());
      continue;
    }
    settocrb(i, f, mVals[i]);
    f.setAlt();
  }
  mAltered = 1;
  return true;
}

void crbtype::laynewrecord(uchar* r, const uchar* items, int32_t n, int32_t seq) {
  // The special-field area of a new record: its sequence number.
  constexpr int32_t kSeqArea = 4;
  static_assert(kNewRecordFrame == 2 + kSeqArea);  // the area's length byte, the area, the end marker
  r[0] = static_cast<uchar>(kSeqArea);
  ctoxlongC(seq, r + 1);
  std::memcpy(r + 1 + kSeqArea, items, static_cast<std::size_t>(n));
  r[n + kNewRecordFrame - 1] = kEndMarker;
}

bool crbtype::takeitems(const uchar* items, int32_t n) {
  if (mFixed || mLockOwner || n < 1 || n > kMaxRecLen - kNewRecordFrame - 16) return false;
  const int32_t len = n + kNewRecordFrame;
  if (!setrec(nullptr, len, 0)) return false;
  // Numbered when the record is inserted.
  laynewrecord(recbytes(), items, n, 0);
  mLastBlobField = 0;
  mLastBlobPos = 0;
  mDataValid = 1;
  mRecordSet = 1;
  mAltered = 1;
  mCurrPos = filptr{};
  mHasRecord = 0;
  mSeqno = 0;
  for (short i = 1; i <= mFcnt; i++) {
    crbfld& f = mFlds[i];
    f.packed = 1;
    f.flags &= static_cast<uchar>(~(crbfld::kAltered | crbfld::kTruncated | crbfld::kSet));
  }
  // As an emptied row's with kKeysLater: the insert makes them from the
  // record it writes.
  for (crbind* e = mIndexes; e; e = e->next) e->pending = 1;
  mKeysPending = 0;
  return true;
}

bool crbtype::offsetsaswalked() {
  if (mOffsetsUp < mFcnt) return false;
  std::vector<int32_t> given(static_cast<size_t>(mFcnt) + 1);
  for (short i = 1; i <= mFcnt; i++) given[static_cast<size_t>(i)] = mFlds[i].itemoffset;
  const int32_t len = mRecLen;
  mOffsetsUp = 0;
  hptr pos;
  setuproff(mFcnt, pos);
  bool same = mRecLen == len;
  for (short i = 1; i <= mFcnt; i++) {
    same = same && mFlds[i].itemoffset == given[static_cast<size_t>(i)];
    mFlds[i].itemoffset = given[static_cast<size_t>(i)];
  }
  mRecLen = len;
  mOffsetsUp = mFcnt;
  return same;
}

bool crbtype::setfreshrec(const uchar* src, int32_t n) {
  assert(!mSlot && n >= 2 && src[0] + 2 == n && src[n - 1] == kEndMarker);
  if (!setrec(src, n, 0)) return false;
  mLastBlobField = 0;
  mLastBlobPos = 0;
  mDataValid = 1;
  mRecordSet = 1;
  mAltered = 0;
  for (short i = 1; i <= mFcnt; i++) {
    crbfld& f = mFlds[i];
    fldval& v = mVals[i];
    // A field left as the last empty record left it (recset(0)) holds its
    // default already: untouched, and not a list, row or object, which a
    // read may have made.
    const fvkind want = (f.defmode() & crbfld::kEmptyIsNull) ? fvNull : fvEmpty;
    const bool plain = !f.packed && !(f.flags & (crbfld::kAltered | crbfld::kTruncated | crbfld::kSet)) &&
                       v.getkind() == want && v.gettype() == f.type && f.type != kList && f.type != kRow &&
                       f.type != kObject;
    if (plain) continue;
    v.setdefault(f.type, f.subtype, f.defmode());
    f.packed = 0;
    f.flags &= static_cast<uchar>(~(crbfld::kAltered | crbfld::kTruncated | crbfld::kSet));
  }
  mOffsetsUp = mFixed ? mFcnt : 0;
  return true;
}

int32_t crbtype::recunset(uchar allowfrags, uchar mustexist) {
  if (mRecLen == 0 || !recbytes() || !rhanhasdata()) {
    if (mustexist) gerror(kErrNoRecord);
    return 0;
  }
  int32_t frags = 0;
  for (short i = 1; i <= mFcnt; i++) frags += writeback(i, allowfrags);
  mRecHan.setused(mRecLen);
  return mRecLen + frags;
}

int32_t crbtype::writeback(short i, uchar allowfrags) {
  crbfld& f = mFlds[i];
  if (f.packed || (f.flags & crbfld::kTruncated)) return 0;
  // A value that holds no list, definition or row of its own needs writing
  // exactly when it was set; the others ask needswriteback.
  switch (mVals[i].getkind()) {
    case fvRowField:
      return 0;  // still in the record bytes
    case fvList:
    case fvRecDef:
    case fvRowBuffer:
      if (!needswriteback(i)) return 0;
      break;
    default:
      if (!(f.flags & crbfld::kSet)) return 0;
      break;
  }
  int32_t size = 0;
  valtorhan(i, f, mVals[i], allowfrags, 1, &size);
  f.flags &= static_cast<uchar>(~crbfld::kSet);
  return size;
}

void crbtype::writebackbefore(short i) {
  // A fixed-layout record keeps every item in its own slot.
  if (mFixed) return;
  hptr at;
  setuproff(i, at);
  const int32_t p = mFlds[i].itemoffset;
  const uchar b = p >= 1 && p < mRecLen - 1 ? recbytes()[p] : kEndMarker;
  // Field i has an item of its own: nothing before it moves when it is written.
  if (!isend(b) && !isrun(b)) return;
  for (short g = firstat(p, i); g < i; g++) {
    // Only values whose item is the lead byte and at most eight bytes of
    // data: nothing of theirs goes to a fragment or holds a list.
    const fvkind k = mVals[g].getkind();
    if (k != fvInline && k != fvEmpty && k != fvNull) continue;
    // Written, the value is no longer marked set, so the record is not
    // written again for it. A store that changes a value where it lies (a
    // kept number store) checks the mark first, and goes the general way,
    // which marks it again, once the mark is gone.
    writeback(g, 0);
  }
}

bool crbtype::needswriteback(short i) {
  fldval& v = mVals[i];
  bool changed = false;
  switch (v.getkind()) {
    case fvRowField:
      // Still in the record bytes.
      return false;
    case fvList: {
      lsttype* list = v.getlist(0, 1, 0);
      if (list && list->lstcrb() != this) {
        list->setcrbline(-1);
        changed = list->isalt();
        list->clearalt();
      }
      break;
    }
    case fvRecDef: {
      rdeftype* def = v.getrdef(0, 1);
      if (def) {
        changed = def->changed != 0;
        def->changed = 0;
      }
      break;
    }
    case fvRowBuffer: {
      crbtype* row = v.getcrbptr(0);
      if (row && row != this) {
        row->recunset(0, 0);
        changed = row->mAltered != 0;
        row->mAltered = 0;
      }
      break;
    }
    default:
      break;
  }
  if (changed) mAltered = 1;
  return changed || (mFlds[i].flags & crbfld::kSet);
}

void crbtype::concatdata(handle& h, crbtype* row) {
  if (!row || row->mFcnt <= 0) return;
  row->recunset(0, 0);
  row->setupallroff();
  const short last = row->mFcnt;
  if (row->mFlds[last].itemoffset + 1 == row->mRecLen) {
    fldval e;
    e.setempty(row->mFlds[last].type, row->mFlds[last].subtype);
    row->valtorhan(last, row->mFlds[last], e, 0, 1);
  }
  const int32_t u = h.used();
  if (h && u > 0) {
    const uchar* r = row->recbytes();
    const int32_t n = r[0];
    const int32_t count = row->mRecLen - n - 2;
    if (count <= 0) return;
    if (h.size() < u + count && !h.alloc(static_cast<int64_t>(u) + count)) merror();
    uchar* d = h.data();
    std::memcpy(d + u - 1, r + n + 1, static_cast<std::size_t>(count));
    d[u - 1 + count] = kEndMarker;
    h.setused(u + count);
    return;
  }
  if (!row->getrec(h, 1)) merror();
}

void crbtype::reordervals(short count, const short* map, crbtype* dest, uchar packed) {
  if (!dest || dest == this || !map) return;
  dest->keysnow();
  if (!packed) recunset(0, 0);
  if (count > dest->mFcnt) dest->extendfcnt(count);
  for (short d = 1; d <= count; d++) {
    const short s = map[d];
    if (s <= 0 || (mFixed && s > mFcnt)) continue;
    if (s > mFcnt) continue;  // beyond the fields: not stored
    const uchar b = leadof(s);
    const int32_t p = mFlds[s].itemoffset;
    hptr at;
    bool written = false;
    if (isend(b)) continue;
    if (isrun(b)) {
      if (leadclass(b) != kClassNull) continue;
      const dfttype t = ffttodft(dest->mFlds[d].type, dest->mFlds[d].subtype);
      const int32_t q = dest->setuprofflen(d, at, 0);
      if (q) dest->recbytes()[q] = static_cast<uchar>(0x40 | (t < 32 ? t : dftBinary));
      written = q != 0;
    } else {
      switch (leadclass(b)) {
        case kClassFixed: {
          const int32_t size = getdftlen(leadtype(b));
          const int32_t q = dest->setuprofflen(d, at, size);
          if (q) std::memcpy(dest->recbytes() + q, recbytes() + p, static_cast<std::size_t>(size) + 1);
          written = q != 0;
          break;
        }
        case kClassVariable: {
          const uchar* data;
          int32_t len;
          if (itemdata(s, p, b, data, len)) written = dest->vlentorhan(d, at, leadtype(b), data, len, nullptr);
          break;
        }
        case kClassFragment:
        case kClassList: {
          const int32_t size = leadclass(b) == kClassFragment ? 4 : 5;
          const int32_t q = dest->setuprofflen(d, at, size);
          if (q) {
            std::memcpy(dest->recbytes() + q, recbytes() + p, static_cast<std::size_t>(size) + 1);
            if (rhanhasdata()) std::memset(recbytes() + p + 1, 0, static_cast<std::size_t>(size));
            if (leadclass(b) == kClassList) {
              dest->mHoldsListRefs = 1;
              dest->bound();
            }
          }
          written = q != 0;
          break;
        }
        default: {
          const int32_t q = dest->setuprofflen(d, at, 0);
          if (q) dest->recbytes()[q] = b;
          written = q != 0;
          break;
        }
      }
    }
    if (written) {
      // The item is now the field's value: the destination reads it from there.
      dest->mFlds[d].packed = 1;
      dest->mFlds[d].flags &= static_cast<uchar>(~crbfld::kSet);
    }
  }
}

void crbtype::checkcrbfcnt() {
  if (mFixed || mRecLen <= 1 || !recbytes()) return;
  ownrecord();
  mOffsetsUp = 0;
  uchar* r = recbytes();
  int32_t p = r[0] + 1;
  if (p >= mRecLen) {
    emptyrecord();
    return;
  }
  int32_t f = 1;
  int32_t cut = -1;
  while (p < mRecLen - 1) {
    r = recbytes();
    const uchar b = r[p];
    if (isend(b)) break;
    if (isrun(b)) {
      if (p + 2 >= mRecLen) {
        if (cut < 0) cut = p;
        break;
      }
      const int32_t c = r[p + 1];
      if (cut < 0) {
        if (f > mFcnt) {
          cut = p;
        } else if (f - 1 + c > mFcnt) {
          r[p + 1] = static_cast<uchar>(mFcnt - f + 1);
        }
      }
      f += c;
      p += 2;
      continue;
    }
    const int32_t size = itemsize(p);
    const int64_t next = static_cast<int64_t>(p) + 1 + size;
    if (size < 0 || next >= mRecLen) {
      if (cut < 0) cut = p;
      break;
    }
    if (cut < 0 && f > mFcnt) cut = p;
    if (cut >= 0) releaseitem(p);
    f++;
    p = static_cast<int32_t>(next);
  }
  if (cut >= 0) {
    recbytes()[cut] = kEndMarker;
    mRecLen = cut + 1;
    mRecHan.setused(mRecLen);
  }
}

void crbtype::checktypes(rdeftype* def) {
  if (!def || !mRdef) return;
  keysnow();
  const short n = std::min<short>(mFcnt, def->fldcnt());
  for (short i = 1; i <= n; i++) {
    finfotype mine, theirs;
    mRdef->getfinfo(i, mine);
    def->getfinfo(i, theirs);
    if (ffttodft(mine.type, mine.subtype) == ffttodft(theirs.type, theirs.subtype)) {
      mRdef->setfinfo(i, theirs);
      mFlds[i].type = theirs.type;
      mFlds[i].subtype = static_cast<uchar>(theirs.subtype);
    }
    fdmtype mode = 0;
    def->getdefmode(i, mode);
    mRdef->setdefmode(i, mode);
    mFlds[i].flags = static_cast<uchar>((mFlds[i].flags & ~crbfld::kModeMask) | (mode & crbfld::kModeMask));
    str255 name;
    def->getname(i, name);
    mRdef->setname(i, name);
  }
}

bool crbtype::storesnothingapart(const uchar* r, int32_t n) {
  if (!r || n < 2 || r[0] + 2 > n) return false;
  const int16_t* const sizes = steps();
  int32_t p = r[0] + 1;
  while (p < n) {
    const uchar b = r[p];
    if (isend(b)) return true;
    if (isrun(b)) {
      p += 2;
      continue;
    }
    const uchar c = leadclass(b);
    if (c == kClassFragment || c == kClassList) return false;
    const int32_t size = stepof(sizes, r, n, p);
    if (size < 0) return false;
    p += 1 + size;
  }
  return false;
}

void crbtype::deletefrags(uchar fromfile) {
  if (!recbytes()) return;
  // Most records hold no stored value: a look at their lead bytes tells,
  // without setting up the offsets of every field.
  if (!mFixed && storesnothingapart(recbytes(), mRecLen)) return;
  for (short f = 1; f <= mFcnt; f++) {
    // One walk sets up every offset (a fragment handled below may make the
    // record a copy, which walks again); a field is measured only when its
    // lead byte names a fragment, as leadof would measure it.
    hptr at;
    if (mOffsetsUp < f) setuproff(mFcnt, at);
    const int32_t q = mFlds[f].itemoffset;
    if (q < 1 || q >= mRecLen - 1 || !recbytes()) continue;
    const uchar b = recbytes()[q];
    if (leadclass(b) != kClassFragment || leadtype(b) == 0 || !itemfits(f, q)) continue;
    fldval tmp;
    getfval(f, kAsStoredType, kAsStoredSubtype, tmp);
    mFlds[f].flags |= crbfld::kSet;
    ownrecord();
    const int32_t p = mFlds[f].itemoffset;
    uchar* r = recbytes();
    if (fromfile && mSlot && (r[p + 1] | r[p + 2] | r[p + 3] | r[p + 4])) {
      filptr pos;
      ctofptrC(mSlot->wideptrs(), r + p + 1, pos);
      mSlot->nrdwr(kFpDelete, mTrans, this, pos, kFragValue, 0, 0, nullptr);
    }
    std::memset(recbytes() + p + 1, 0, 4);
  }
}

bool crbtype::dodftlistptr(uchar destroy, uchar duplicate, uchar store, uchar drop) {
  if (!recbytes()) return true;
  bool ok = true;
  for (short f = 1; f <= mFcnt; f++) {
    const uchar b = leadof(f);
    if (leadclass(b) != kClassList || leadtype(b) == 0) continue;
    ownrecord();
    int32_t p = mFlds[f].itemoffset;
    lsttype* list = listofitem(recbytes() + p);
    auto setid = [&](int32_t id) {
      uchar* r = recbytes() + mFlds[f].itemoffset;
      r[1] = 0;
      ctoxlongC(id, r + 2);
    };
    if (!list) {
      setid(0);
      continue;
    }
    if (drop) {
      setid(0);
    } else if (destroy) {
      delete list;
      setid(0);
    } else if (duplicate) {
      short err = 0;
      lsttype* copy = new (std::nothrow) lsttype(list, err);
      if (copy && err >= 100) {
        delete copy;
        copy = nullptr;
      }
      setid(copy ? copy->ident() : 0);
      if (!copy) {
        ok = false;
        drop = 1;
      }
    } else if (store) {
      const dfttype t = list->isrow() ? dftRow : dftList;
      const int32_t len = list->getdisklen(0);
      hptr at, dataat;
      // The item no longer refers to the list: the caller keeps it.
      setid(0);
      if (vlentorhan(f, at, t, nullptr, len, &dataat)) {
        if (len > 0) list->todisk(dataat.address(), 0);
      } else {
        vlentorhan(f, at, t, nullptr, 0, nullptr);
        ok = false;
      }
      mAltered = 1;
    }
  }
  return ok;
}

// ---------------------------------------------------------------------------
// The record lock

short crbtype::recunlock(tqtrans* trans, uchar flag) {
  short result = flag;
  if (mSlot && mLockedPos.segment) result = mSlot->recclrsem(trans, mLockedPos, flag);
  mLockedPos.segment = 0;
  mLockOwner = nullptr;
  bound();
  mLastBlobField = 0;
  mLastBlobPos = 0;
  return result;
}
