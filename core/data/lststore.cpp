// The stored form of lists: one flat byte string of header, column
// definition, line data and an optional trailing record.
//
// Header (32 bytes, numbers big-endian):
//   0  tag 0x82 (0x81 and 0x82 are read)   1  kind   2  header length (32)
//   4  line data offset   8  total length   12 line length   16 line count
//   20 line maximum (-1 for a row)   24 current line   28 trailing record offset
//
// Stored forms come from files, the clipboard and the network, so the reader
// checks every field against the bytes it was given before using it, and
// never lets the bytes reach memory by address: a line record item that
// stands for a list in memory is refused, and the writer always flattens
// such items into the lists' own stored forms.

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/data/smlsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/instview.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "core/util/fldfnxn.h"
#include "core/util/interror.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {

constexpr char kSource[] = "dmlstuff";


// Walks the items of one record of the stored record layout (not a fixed
// layout) and answers the position of its end marker, or -1 when the record
// is malformed: an item that runs past the record, no end marker, or an item
// that stands for a list in memory (class 7), which a stored form never
// carries.
int32_t recordend(const uchar* rec, int32_t len) {
  if (len < 2) return -1;
  const int32_t n0 = rec[0];
  if (n0 + 2 > len) return -1;
  int64_t p = n0 + 1;
  while (p < len) {
    const uchar b = rec[p];
    const uchar cls = b >> 5;
    const uchar type = b & 0x1F;
    int64_t size = 0;
    if (type == 0) {
      if (cls >= 3) return static_cast<int32_t>(p);
      size = 1;
    } else {
      switch (cls) {
        case crbtype::kClassFixed:
          size = getdftlen(type);
          break;
        case crbtype::kClassVariable: {
          short off = 0;
          int32_t dl = 0;
          if (!crbtype::getvlenofflen(rec + p, static_cast<int32_t>(len - p), off, dl) || dl < 0) return -1;
          size = static_cast<int64_t>(off) - 1 + dl;
          break;
        }
        case crbtype::kClassFragment:
          size = 4;
          break;
        case crbtype::kClassList:
          return -1;
        default:
          size = 0;
      }
    }
    const int64_t next = p + 1 + size;
    if (next >= len) return -1;  // an item ends before the end marker
    p = next;
  }
  return -1;
}

// A whole record that ends exactly with its end marker.
bool wholerecord(const uchar* rec, int32_t len) { return recordend(rec, len) == len - 1; }

// The class name of a trailing record: field 1 when it holds text.
void classnameof(const uchar* rec, int32_t len, str255& name) {
  name.clear();
  short err = 0;
  crbtype row(err);
  if (err || !row.setrec(rec, len, 0)) return;
  row.recset(1);
  fldval v;
  row.getfval(1, kAsStoredType, kAsStoredSubtype, v, 1);
  if (v.gettype() == kCharacter) v.getchar(name, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

struct lsttype::storeparts {
  int32_t deflen = 0;
  rdeftype* def = nullptr;
  // Line data: a copy of the data area (and index) whose list items were
  // flattened, or the list's own; and the smart list's record.
  handle flatdata;
  handle flatindex;
  int32_t flatlen = 0;
  bool flattened = false;
  // The flattened copy's records must be walked in line order (they are
  // out of order in storage or have holes between them).
  bool flatwalk = false;
  crbtype* smartrow = nullptr;
  int32_t linelen = 0;
  // Trailing record: a row, destroyed afterwards when owned.
  crbtype* trail = nullptr;
  bool owntrail = false;
  int32_t traillen = 0;
  bool empty = false;
};

void lsttype::collectstore(uchar omitDefinition, storeparts& parts) {
  if (mCount == 0 && colcnt() == 0) {
    parts.empty = true;
    return;
  }
  flushbuffer();
  if (mSmart) {
    parts.smartrow = mSmart->sm_todiskcrb();
    if (!parts.smartrow) merror();
    parts.smartrow->recunset(0, 0);
    parts.linelen = parts.smartrow->getreclen();
  } else if (mListRefs && mCount > 0) {
    // Lines that point to lists in memory are written with those lists'
    // stored forms in place; the list itself stays as it was.
    handle keepdata = mData;
    handle keepindex = mIndex;
    const int32_t keeplen = mDatalen;
    const int32_t keepholes = mHoles;
    const uchar keepout = mOutOfOrder;
    handle copydata;
    handle copyindex;
    if ((keepdata && !copydata.dup(keepdata)) || (keepindex && !copyindex.dup(keepindex))) merror();
    mData = copydata;
    mIndex = copyindex;
    bool ok = true;
    try {
      ok = dodftlistptr(0, 0, 1);
    } catch (...) {
      mData = keepdata;
      mIndex = keepindex;
      mDatalen = keeplen;
      mHoles = keepholes;
      mOutOfOrder = keepout;
      mListRefs = 1;
      copydata.alloc(0);
      copyindex.alloc(0);
      throw;
    }
    parts.flatdata = mData;
    parts.flatindex = mIndex;
    parts.flatlen = mDatalen - mHoles;
    parts.flatwalk = mOutOfOrder || mHoles;
    parts.flattened = true;
    mData = keepdata;
    mIndex = keepindex;
    mDatalen = keeplen;
    mHoles = keepholes;
    mOutOfOrder = keepout;
    mListRefs = 1;
    if (!ok) {
      parts.flatdata.alloc(0);
      parts.flatindex.alloc(0);
      merror();
    }
    parts.linelen = parts.flatlen;
  } else {
    parts.linelen = mDatalen - mHoles;
  }
  parts.def = omitDefinition ? nullptr : mCrb->getrdef();
  parts.deflen = parts.def ? parts.def->getdisklen() : 0;
  if (mInst && instances().islive(mInst)) {
    parts.trail = instances().todisk(mInst, 0);
    parts.owntrail = parts.trail != nullptr;
  }
  if (!parts.trail && mClassname && !mClassname->empty()) {
    setclassnamecrb();
    parts.trail = mClassrow;
  }
  if (parts.trail) {
    parts.trail->recunset(0, 0);
    parts.traillen = parts.trail->getreclen();
  }
}

void lsttype::releasestore(storeparts& parts) {
  parts.flatdata.alloc(0);
  parts.flatindex.alloc(0);
  delete parts.smartrow;
  parts.smartrow = nullptr;
  if (parts.owntrail) delete parts.trail;
  parts.trail = nullptr;
}

int32_t lsttype::getdisklen(uchar omitDefinition) {
  storeparts parts;
  collectstore(omitDefinition, parts);
  const int64_t total =
      parts.empty ? 0 : static_cast<int64_t>(kListHeaderLen) + parts.deflen + parts.linelen + parts.traillen;
  releasestore(parts);
  if (total > 0x7FFFFFFF) merror();
  return static_cast<int32_t>(total);
}

void lsttype::todisk(uchar* dst, uchar omitDefinition) {
  storeparts parts;
  collectstore(omitDefinition, parts);
  if (parts.empty || !dst) {
    releasestore(parts);
    return;
  }
  const int32_t dataoff = kListHeaderLen + parts.deflen;
  const int32_t trailoff = dataoff + parts.linelen;
  const int32_t total = trailoff + parts.traillen;
  dst[0] = kListFormTag;
  dst[1] = static_cast<uchar>(mKind);
  dst[2] = 0;
  dst[3] = kListHeaderLen;
  ctoxlongC(dataoff, dst + 4);
  ctoxlongC(total, dst + 8);
  ctoxlongC(mLinelen, dst + 12);
  ctoxlongC(mCount, dst + 16);
  ctoxlongC(mMax, dst + 20);
  ctoxlongC(mCurline, dst + 24);
  ctoxlongC(trailoff, dst + 28);
  if (parts.def) parts.def->todisk(dst + kListHeaderLen);
  uchar* out = dst + dataoff;
  if (parts.smartrow) {
    if (parts.linelen > 0) std::memcpy(out, parts.smartrow->recbytes(), static_cast<size_t>(parts.linelen));
  } else if (parts.linelen > 0) {
    const uchar* data = parts.flattened ? parts.flatdata.data() : mData.data();
    const auto* idx = reinterpret_cast<const int32_t*>(parts.flattened ? parts.flatindex.data() : mIndex.data());
    const bool walk = parts.flattened ? parts.flatwalk : (mOutOfOrder || mHoles);
    if (isfixedkind(mKind) || !walk || !idx || mLinelen == 0) {
      std::memcpy(out, data, static_cast<size_t>(parts.linelen));
    } else {
      // Records in line order, whatever their order in storage.
      std::memcpy(out, data, 4);
      uchar* p = out + 4;
      for (int32_t n = 0; n <= mCount; n++) {
        const uchar* rec = data + idx[n];
        const int32_t len = reclenat(rec);
        std::memcpy(p, rec, static_cast<size_t>(len));
        p += len;
      }
    }
  }
  if (parts.trail && parts.traillen > 0)
    std::memcpy(dst + trailoff, parts.trail->recbytes(), static_cast<size_t>(parts.traillen));
  releasestore(parts);
}

void lsttype::setclassnamecrb() {
  if (!mClassname || mClassname->empty()) {
    delete mClassrow;
    mClassrow = nullptr;
    return;
  }
  if (!mClassrow) {
    short err = 0;
    mClassrow = new (std::nothrow) crbtype(err);
    if (!mClassrow) merror();
  }
  mClassrow->recset(0);
  fldval name;
  name.setchar(*mClassname, 0);
  mClassrow->putfval(1, name, 1, 0, 0);
  fldval flag;
  flag.setlong(1);
  mClassrow->putfval(5, flag, 1, 0, 0);
  mClassrow->recunset(0, 0);
}

// ---------------------------------------------------------------------------
// Reading

lsttype::lsttype(crbtype*, const uchar* bytes, int32_t length, short& err, uchar refuse, const locptype* location,
                 uchar trust) {
  initempty(listVariable);
  try {
    err = 0;
    mCrb = new (std::nothrow) crbtype(err);
    if (!mCrb) merror();
    mCrb->setkeeplistrefs(0);
    readstored(bytes, length, err, refuse, location, trust);
  } catch (...) {
    delete mCrb;
    mCrb = nullptr;
    delete mSmart;
    mSmart = nullptr;
    freestorage();
    forget();
    throw;
  }
}

void lsttype::readstored(const uchar* bytes, int32_t length, short& err, uchar refuse, const locptype* location,
                         uchar trust) {
  mNocase = 1;
  err = kErrListBadArg;
  if (refuse) {
    setrterror(kErrListRefused);
    err = kErrListRefused;
    return;
  }
  if (!bytes || length < 4) return;
  if (bytes[0] != kListFormTag && bytes[0] != kListFormTagOld) return;
  const uchar kind = bytes[1];
  if (kind > listSmart) {
    gReportInternalError(kSource, 3, kind);
    return;
  }
  // The header: a shorter one reads as zeros beyond its end, a longer one
  // is read as far as its first 32 bytes.
  const int32_t hlen = (bytes[2] << 8) | bytes[3];
  uchar head[kListHeaderLen] = {};
  const int32_t have = std::min({hlen, kListHeaderLen, length});
  std::memcpy(head, bytes, static_cast<size_t>(have));
  const int32_t dataoff = xlongat(head + 4);
  int32_t total = xlongat(head + 8);
  const int32_t linelen = xlongat(head + 12);
  const int32_t count = xlongat(head + 16);
  const int32_t max = xlongat(head + 20);
  const int32_t cur = xlongat(head + 24);
  int32_t trailoff = xlongat(head + 28);
  if (trailoff == 0) trailoff = total;
  const uchar tag = bytes[0];

  const auto fail = [&]() {
    // Inconsistent bytes: an empty list that keeps what definition it has.
    err = kErrListBadArg;
    gReportInternalError(kSource, 4, 0);
    delete mSmart;
    mSmart = nullptr;
    // A fixed list keeps its kind only while its definition gives a line
    // that storage can hold (else no first use could make the storage).
    if (mKind == listSmart || (isfixedkind(mKind) && fixedlinelen() == 0)) mKind = listVariable;
    freestorage();
    mCount = 0;
    mCurline = 0;
    mMax = kLineMaxDefault;
    mBufline = -1;
    mBufcopy = 0;
    mOutOfOrder = 0;
  };

  mKind = static_cast<listtype>(kind);
  // Every length and offset lies within the bytes given, in order.
  const bool rowmode = max < 0;
  if (hlen < 4 || hlen > length || total < hlen || total > length || count < 0 || count > kLineMaxDefault ||
      dataoff < hlen ||
      trailoff < dataoff || trailoff > total || linelen < 0 || (rowmode && (max != kLineMaxRow || count > 1)) ||
      dataoff - hlen > length) {
    fail();
    return;
  }
  const int32_t deflen = dataoff - hlen;
  const int32_t datalen = trailoff - dataoff;
  const int32_t traillen = total - trailoff;
  if (isfixedkind(mKind) && count > 0 && linelen > 0 &&
      static_cast<int64_t>(datalen) < static_cast<int64_t>(linelen) * (static_cast<int64_t>(count) + 1)) {
    fail();
    return;
  }
  mCount = count;
  mMax = rowmode ? kLineMaxRow : std::clamp(max, count, kLineMaxDefault);
  mCurline = std::clamp(cur, 0, count + 1);
  if (rowmode) mCurline = count;
  mLinelen = linelen;

  // The column definition.
  if (deflen > 0) {
    short deferr = 0;
    auto* def = new (std::nothrow) rdeftype(bytes + hlen, deflen, deferr);
    if (!def) merror();
    if (deferr) {
      delete def;
      fail();
      err = deferr;
      return;
    }
    short cerr = mCrb->changerdef(def, 1, 0);
    if (cerr) {
      fail();
      err = cerr;
      return;
    }
  }

  // The trailing record: a class name row, or an owner instance's record.
  if (traillen > 0) {
    const uchar* rec = bytes + trailoff;
    if (!wholerecord(rec, traillen)) {
      fail();
      return;
    }
    if (trust & kListTrustMakeInstance) {
      appinst* inst = instances().fromdisk(this, rec, traillen, 1);
      if (inst) setinst(inst);
    } else {
      // Outside bytes name a class but make nothing: the name is kept.
      str255 name;
      classnameof(rec, traillen, name);
      if (!name.empty()) setclassname(name);
    }
  }

  // Column references, only for a caller that allows binding them.
  locptype loc = location ? *location : threadDMvars::current().currloc;
  if ((trust & kListTrustBindColumns) && mCrb->getrdef() && traillen == 0 && loc.app) {
    rdeftype* def = mCrb->getrdef();
    const short cols = def->fldcnt();
    for (short c = 1; c <= cols; c++) {
      fldfnxn ref;
      bool found = false;
      if (tag == kListFormTag) {
        found = def->getcolfnxn(loc, c, ref);
      } else {
        str255 name;
        def->getname(c, name);
        if (!name.empty()) found = tqclientsvc::findname(loc, name, ref, 0);
      }
      if (found) setcol(c, ref, 0);
    }
  }

  // The line data.
  const uchar* data = bytes + dataoff;
  if (mKind == listSmart) {
    mLinelen = 0;
    short serr = 0;
    smlsttype* part = smlsttype::sm_makefromdisk(loc, this, data, datalen, serr, trust);
    if (!part || serr) {
      delete part;
      mSmart = nullptr;
      mKind = listVariable;
      fail();
      if (serr) err = serr;
      return;
    }
    mSmart = part;
    mKind = listSmart;
    mLinelen = linelen;
    // The buffer reads the underlying lines: in their layout.
    if (part->getunderlying()->mKind == listFixedLayout) mCrb->setisflen(1);
    mMax = rowmode ? kLineMaxRow : std::max(mMax, mCount);
    mCurline = std::clamp(cur, 0, mCount + 1);
    err = 0;
    return;
  }
  if (!readlines(data, datalen)) {
    fail();
    return;
  }
  // A fixed list with no lines makes its storage when it is first used: a
  // definition whose line no storage can hold makes the bytes inconsistent.
  if (isfixedkind(mKind) && mLinelen == 0 && fixedlinelen() == 0) {
    fail();
    return;
  }
  if (mKind == listFixedLayout && mLinelen > 0) mCrb->setisflen(1);
  err = 0;
}

bool lsttype::readlines(const uchar* p, int32_t n) {
  if (n > kListDataLimit) return false;
  if (n == 0 || (mCount == 0 && !isfixedkind(mKind))) {
    // No lines (or no storage): the data, if any, is kept as it stands but
    // the storage counts as not created.
    if (mCount > 0) return false;
    mLinelen = 0;
    if (n > 0) {
      if (!mData.alloc(n)) merror();
      std::memcpy(mData.data(), p, static_cast<size_t>(n));
    }
    mDatalen = n;
    mHoles = 0;
    return true;
  }
  if (isfixedkind(mKind)) {
    const int32_t L = mLinelen;
    if (L < 3) return false;
    const int64_t need = static_cast<int64_t>(L) * (static_cast<int64_t>(mCount) + 1);
    if (need > n) return false;
    std::vector<int32_t> offsets;
    if (mKind == listFixedLayout) {
      // Every field at its fixed place: the layout must be the one the
      // definition gives, and every item must stay within its place.
      if (mCrb->setisflen(1) != L) return false;
      const short fc = mCrb->fcnt();
      for (short i = 1; i <= fc; i++) offsets.push_back(mCrb->fld(i)->itemoffset);
      offsets.push_back(L - 1);
    }
    for (int32_t k = 0; k <= mCount; k++) {
      const uchar* rec = p + static_cast<int64_t>(k) * L;
      if (rec[0] != 1) return false;
      if (mKind == listFixed) {
        const int32_t end = recordend(rec, L);
        if (end < 0) return false;
        continue;
      }
      if (rec[L - 1] != crbtype::kEndMarker) return false;
      for (size_t i = 0; i + 1 < offsets.size(); i++) {
        const int32_t at = offsets[i];
        const int32_t slotend = offsets[i + 1];
        if (at >= slotend) continue;
        const uchar b = rec[at];
        const uchar cls = b >> 5;
        const uchar type = b & 0x1F;
        if (cls == crbtype::kClassList && type != 0) return false;
        if (cls == crbtype::kClassVariable && type != 0) {
          short off = 0;
          int32_t dl = 0;
          if (!crbtype::getvlenofflen(rec + at, slotend - at, off, dl) || dl < 0 ||
              static_cast<int64_t>(at) + off + dl > slotend)
            return false;
        } else if (cls == crbtype::kClassFixed && type != 0 && at + 1 + getdftlen(type) > slotend) {
          return false;
        } else if (cls == crbtype::kClassFragment && type != 0 && at + 5 > slotend) {
          return false;
        }
      }
    }
    if (!mData.alloc(need + 4)) merror();
    std::memcpy(mData.data(), p, static_cast<size_t>(need));
    mDatalen = static_cast<int32_t>(need);
    mHoles = 0;
    return true;
  }
  // Variable kinds: the reserved bytes, then the records of lines 0 to count
  // one after another; the index is rebuilt by walking them.
  const bool text = mKind == listText;
  const int32_t minlen = text ? 11 : 3;
  if (mLinelen < minlen || n < 4) return false;
  // Every record takes at least the line length: a count the bytes cannot
  // hold is refused before anything is allocated for it.
  if ((static_cast<int64_t>(mCount) + 1) * mLinelen > static_cast<int64_t>(n) - 4) return false;
  const int64_t indexsize = static_cast<int64_t>(mCount) * 4 + 4;
  if (!mIndex.alloc(indexsize + 40)) merror();
  int32_t* idx = indexptr();
  int64_t off = 4;
  for (int32_t k = 0; k <= mCount; k++) {
    if (off + 1 > n) return false;
    const uchar* rec = p + off;
    const uchar mode = rec[0];
    if (text ? mode != 9 : !(mode == 1 || mode == 2 || mode == 3 || mode == 5)) return false;
    const int32_t lenbytes = mode == 1 ? 0 : (mode == 2 ? 1 : (mode == 3 ? 2 : 4));
    if (off + 2 + lenbytes > n) return false;
    const int32_t len = reclenat(rec);
    if (len < mLinelen || len < mode + 2 || off + len > n) return false;
    if (text) {
      if (recordend(rec, mLinelen) != mLinelen - 1) return false;
    } else if (!wholerecord(rec, len)) {
      return false;
    }
    idx[k] = static_cast<int32_t>(off);
    off += len;
  }
  if (off != n) return false;
  if (!mData.alloc(static_cast<int64_t>(n) + 100)) merror();
  std::memcpy(mData.data(), p, static_cast<size_t>(n));
  mDatalen = n;
  mHoles = 0;
  mOutOfOrder = 0;
  return true;
}
