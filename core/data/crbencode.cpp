// One field value of a row to an item of the stored record bytes and back,
// the direct readers of the library store, and a field's bytes in a
// requested stored type for keys and comparisons.

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/data/crbitem.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/crbslot.h"
#include "core/iface/dmvars.h"
#include "core/iface/itemview.h"
#include "core/iface/objectview.h"
#include "core/iface/tqtrans.h"
#include "core/util/encodings.h"
#include "core/util/fldfnxn.h"
#include "platform/errors.h"

namespace {

using crbitem::basetype;
using crbitem::leadclass;
using crbitem::leadtype;

const uchar kOneByte = 1;

}  // namespace

// ---------------------------------------------------------------------------
// Writing

void crbtype::writebytes(short i, dfttype t, const uchar* p, int32_t n, uchar allowfrags, int32_t* fragsize,
                         uchar truncated) {
  hptr at;
  if (allowfrags && mSlot && n > 255) {
    if (truncated) return;  // the stored bytes stay: the value in memory is only part of them
    handle h;
    if (!h.alloc(n)) merror();
    std::memcpy(h.data(), p, static_cast<std::size_t>(n));
    h.setused(n);
    const bool ok = hantoxfilptr(i, at, t, h);
    h.alloc(0);
    if (ok) {
      if (fragsize) *fragsize = n;
      return;
    }
  }
  vlentorhan(i, at, t, p, n, nullptr);
}

void crbtype::writeform(short i, crbfld&, dfttype t, handle& form, uchar allowfrags, int32_t* fragsize) {
  writebytes(i, t, form.data(), form.used(), allowfrags, fragsize, 0);
}

namespace {

// The stored type of the item value v takes in a field like fld; a text
// held apart in another character set is made native first, as stored.
// The stored type of an item of a value of type t in a field like fld.
dfttype storeditemtype(const crbfld& fld, ffttype t) {
  dfttype T;
  if (t == kInteger) {
    T = (fld.type == kInteger && (fld.subtype & 0x20)) ? dftByte : dftLong;
  } else {
    T = ffttodft(t, t == fld.type ? fld.subtype : 0);
  }
  if (T >= 32) T = dftBinary;
  return T;
}

dfttype itemtypeof(const crbfld& fld, fldval& v) {
  const dfttype T = storeditemtype(fld, v.gettype());
  if (v.gettype() == kCharacter && v.getcset() != kCsetNative && v.getkind() > fvInline)
    v.ctoCharacterWithCset(kCsetNative, 0);
  return T;
}

// Writes the item of an inline value of stored type T through room(len),
// which gives where the lead byte and len bytes of data go (nullptr when
// there is no room). The one encoding of inline values: a row's field and
// a record built in column order both come here.
template <class Room>
void putitem(Room& room, uchar lead, int32_t len, const uchar* data) {
  uchar* r = room(len);
  if (!r) return;
  r[0] = lead;
  if (len > 0) std::memcpy(r + 1, data, static_cast<std::size_t>(len));
}

// The item of a 32-bit integer x (stored type dftLong).
template <class Room>
void putlongitem(int32_t x, Room& room) {
  uchar buf[4];
  if (x == 0) return putitem(room, 0x27, 0, nullptr);
  if (x == 1) return putitem(room, 0xC7, 0, nullptr);
  if (x >= 2 && x <= 255) {
    buf[0] = static_cast<uchar>(x);
    return putitem(room, 0x67, 1, buf);
  }
  if (x >= -32767 && x <= 32767) {
    ctoxshortC(static_cast<short>(x), buf);
    return putitem(room, 0x71, 2, buf);
  }
  // Otherwise all 32 bits: 0x64 and the four bytes of x, as the general
  // encoding in putinline writes them.
  ctoxlongC(x, buf);
  return putitem(room, 0x64, 4, buf);
}

// The item of a number x (stored type dftNumber): its eight bytes as the
// general encoding in putinline writes them.
template <class Room>
void putnumberitem(double x, Room& room) {
  uchar buf[8];
  ctoxreal(x, buf);
  putitem(room, static_cast<uchar>(0x60 | dftNumber), 8, buf);
}

// The class 4 item of stored type T holding the n bytes at p.
template <class Room>
void putvlen(dfttype T, const uchar* p, int32_t n, Room& room) {
  const int32_t head = crbtype::vlenhead(n);
  uchar* r = room(head + n - 1);
  if (!r) return;
  crbtype::putvlenhead(r, T, n);
  if (n > 0) std::memcpy(r + head, p, static_cast<std::size_t>(n));
}

// Room for an item of len bytes of data at the end of out.
auto endroom(std::vector<uchar>& out) {
  return [&out](int32_t len) {
    const std::size_t at = out.size();
    out.resize(at + 1 + static_cast<std::size_t>(len));
    return out.data() + at;
  };
}
auto endroom(crbitemroom& out) {
  return [&out](int32_t len) { return out.take(len); };
}

// Appends an item of a lead byte alone.
void putlead(std::vector<uchar>& out, uchar lead) { out.push_back(lead); }
void putlead(crbitemroom& out, uchar lead) { *out.take(0) = lead; }

template <class Room>
void putinline(dfttype T, fldval& v, Room room) {
  auto put = [&](uchar lead, int32_t len, const uchar* data) { putitem(room, lead, len, data); };
  if (T == dftLong) return putlongitem(v.getlong(), room);
  if (T == dftDateTime) {
    const datestamptype& d = v.inldate();
    if ((d.hasdate && d.hastime) || d.hasseconds || d.hashundredths)
      T = dftDateTime;
    else if (d.hasdate)
      T = dftDate;
    else if (d.hastime)
      T = dftTime;
  }
  uchar buf[16] = {};
  if (T == dftNumber) {
    // The commonest fixed item, a number.
    double x;
    short dp;
    v.getnum(x, dp);
    return putnumberitem(x, room);
  }
  const int16_t L = getdftlen(T);
  if (T == dftConstant) {
    ctoxshortC(v.getconstant(0, 0, nullptr), buf);
  } else if (L > 0) {
    int32_t n = 0;
    v.setupcrbval(T, 0, L, buf, n, 1);
  }
  put(static_cast<uchar>(0x60 | T), L, buf);
}

}  // namespace

template <class Out>
bool crbtype::appenditem(const crbfld& fld, fldval& v, Out& out) {
  const dfttype T = itemtypeof(fld, v);
  auto room = endroom(out);
  switch (v.getkind()) {
    case fvEmpty:
    case fvFieldRef:
      putlead(out, static_cast<uchar>(0x20 | T));
      return true;
    case fvNull:
      putlead(out, static_cast<uchar>(0x40 | T));
      return true;
    case fvInline:
      putinline(T, v, room);
      return true;
    case fvExstr:
    case fvString:
    case fvSmallCalc:
    case fvHandle: {
      // No slot: bytes stay in the record, however long.
      uchar* p;
      int32_t n;
      hptrlock lock;
      v.getbinary(p, n, lock);
      putvlen(T, p, n, room);
      return true;
    }
    default:
      return false;
  }
}

template <class Out>
bool crbtype::appendlongitem(const crbfld& fld, int32_t x, Out& out) {
  if (storeditemtype(fld, kInteger) != dftLong) return false;
  auto room = endroom(out);
  putlongitem(x, room);
  return true;
}

template <class Out>
bool crbtype::appendnumberitem(const crbfld& fld, double x, Out& out) {
  if (storeditemtype(fld, kNumber) != dftNumber) return false;
  auto room = endroom(out);
  putnumberitem(x, room);
  return true;
}

template <class Out>
void crbtype::appendtextitem(const crbfld& fld, const uchar* p, int32_t n, Out& out) {
  const dfttype T = storeditemtype(fld, kCharacter);
  // A text of no bytes is an empty value, as a value set from none is.
  if (n <= 0) return putlead(out, static_cast<uchar>(0x20 | T));
  auto room = endroom(out);
  putvlen(T, p, n, room);
}

template <class Out>
void crbtype::appendnullitem(const crbfld& fld, ffttype t, Out& out) {
  putlead(out, static_cast<uchar>(0x40 | storeditemtype(fld, t)));
}

template <class Out>
void crbtype::appendrun(int32_t count, Out& out) {
  for (; count > 0; count -= kMaxRun) {
    putlead(out, 0x00);
    putlead(out, static_cast<uchar>(std::min(count, kMaxRun)));
  }
}

// The appends for both kinds of output.
#define CRB_APPENDS(Out)                                                                  \
  template bool crbtype::appenditem(const crbfld&, fldval&, Out&);                        \
  template bool crbtype::appendlongitem(const crbfld&, int32_t, Out&);                    \
  template bool crbtype::appendnumberitem(const crbfld&, double, Out&);                   \
  template void crbtype::appendtextitem(const crbfld&, const uchar*, int32_t, Out&);      \
  template void crbtype::appendnullitem(const crbfld&, ffttype, Out&);                    \
  template void crbtype::appendrun(int32_t, Out&);
CRB_APPENDS(std::vector<uchar>)
CRB_APPENDS(crbitemroom)
#undef CRB_APPENDS

void crbtype::valtorhan(short i, crbfld& fld, fldval& v, uchar allowfrags, uchar rowsunset, int32_t* fragsize) {
  if (fragsize) *fragsize = 0;
  if (i < 1) return;
  if (i > mFcnt) extendfcnt(i);
  const dfttype T = itemtypeof(fld, v);
  hptr at;
  const uchar Tb = static_cast<uchar>(T);
  auto leadonly = [&](uchar lead) {
    const int32_t p = setuprofflen(i, at, 0);
    if (p) recbytes()[p] = lead;
  };
  switch (v.getkind()) {
    case fvEmpty:
    case fvFieldRef:
      leadonly(static_cast<uchar>(0x20 | Tb));
      return;
    case fvNull:
      leadonly(static_cast<uchar>(0x40 | Tb));
      return;
    case fvUnused:
      return;
    case fvInline:
      putinline(T, v, [&](int32_t len) -> uchar* {
        const int32_t p = setuprofflen(i, at, len);
        return p ? recbytes() + p : nullptr;
      });
      return;
    case fvExstr:
    case fvString:
    case fvSmallCalc: {
      uchar* p;
      int32_t n;
      hptrlock lock;
      v.getbinary(p, n, lock);
      vlentorhan(i, at, T, p, n, nullptr);
      return;
    }
    case fvRowField:
      // This field's own value still in place: the bytes are already there.
      if (&v == &mVals[i]) return;
      [[fallthrough]];
    case fvHandle: {
      uchar* p;
      int32_t n;
      hptrlock lock;
      v.getbinary(p, n, lock);
      writebytes(i, T, p, n, allowfrags, fragsize, fld.flags & crbfld::kTruncated);
      return;
    }
    case fvList: {
      lsttype* list = v.getlist(0, 1, 0);
      if (!list) {
        leadonly(static_cast<uchar>(0x20 | Tb));
        return;
      }
      const int32_t len = list->getdisklen(0);
      const dfttype lt = list->isrow() ? dftRow : dftList;
      if (len <= 0) {
        vlentorhan(i, at, T == dftRow ? dftRow : dftList, nullptr, 0, nullptr);
        list->clearalt();
        return;
      }
      handle form;
      if (!form.alloc(len)) merror();
      list->todisk(form.data(), 0);
      form.setused(len);
      bool done = false;
      if (allowfrags && mSlot && len > 255) {
        done = hantoxfilptr(i, at, lt, form);
        if (done && fragsize) *fragsize = len;
      }
      if (!done && mKeepListRefs) {
        ownrecord();  // the old item is cleared below: never in a viewed block
        const uchar old = leadof(i);
        if (leadclass(old) == kClassList && leadtype(old) != 0) {
          lsttype* previous = listofitem(recbytes() + mFlds[i].itemoffset);
          if (previous && previous != list) delete previous;
          std::memset(recbytes() + mFlds[i].itemoffset + 1, 0, 5);
        }
        const int32_t p = setuprofflen(i, at, 5);
        if (p) {
          uchar* r = recbytes() + p;
          r[0] = static_cast<uchar>(0xE0 | lt);
          r[1] = 0;
          ctoxlongC(list->ident(), r + 2);
          mHoldsListRefs = 1;
          bound();
          v.setlist(list, 0, list->isrow() ? 1 : 0);
          done = true;
        }
      }
      if (!done) vlentorhan(i, at, lt, form.data(), len, nullptr);
      form.alloc(0);
      list->clearalt();
      return;
    }
    case fvRecDef: {
      rdeftype* def = v.getrdef(0, 1);
      if (!def) {
        leadonly(static_cast<uchar>(0x20 | Tb));
        return;
      }
      const int32_t len = def->getdisklen();
      handle form;
      if (len > 0) {
        if (!form.alloc(len)) merror();
        def->todisk(form.data());
        form.setused(len);
      }
      writeform(i, fld, dftRecordDefinition, form, allowfrags, fragsize);
      form.alloc(0);
      def->changed = 0;
      return;
    }
    case fvRowBuffer: {
      crbtype* row = v.getcrbptr(0);
      if (!row || row == this) {
        leadonly(static_cast<uchar>(0x20 | dftRowBuffer));
        return;
      }
      if (!rowsunset) row->recunset(0, 0);
      // Copy first: the held row's bytes may be inside this record's block.
      handle bytes;
      if (!row->getrec(bytes, 1)) merror();
      writeform(i, fld, dftRowBuffer, bytes, allowfrags, fragsize);
      bytes.alloc(0);
      row->mAltered = 0;
      return;
    }
    case fvItemRef: {
      tqitemref* item = v.getliveitem();
      if (!item) {
        leadonly(static_cast<uchar>(0x20 | dftItemref));
        return;
      }
      const locptype& loc = threadDMvars::current().currloc;
      uchar small[240];
      int32_t len = 0;
      if (itemtexts().fulltoken(item, loc, sizeof small, small, len, 1)) {
        vlentorhan(i, at, dftItemref, small, len, nullptr);
        return;
      }
      if (itemtexts().fulltoken(item, loc, 30000, nullptr, len, 1) && len > 0) {
        handle h;
        if (!h.alloc(len)) merror();
        if (itemtexts().fulltoken(item, loc, len, h.data(), len, 1)) {
          vlentorhan(i, at, dftItemref, h.data(), len, nullptr);
          h.alloc(0);
          return;
        }
        h.alloc(0);
      }
      vlentorhan(i, at, dftItemref, nullptr, 0, nullptr);
      return;
    }
    case fvObject: {
      objectinst* inst = v.getobject(0);
      if (!inst) {
        leadonly(static_cast<uchar>(0x20 | Tb));
        return;
      }
      handle form;
      objects().todisk(inst, form);
      writeform(i, fld, dftObject, form, allowfrags, fragsize);
      form.alloc(0);
      return;
    }
    case fvObjectRef: {
      uchar bytes[8];
      objects().flatten(v.getobjref(0), bytes);
      const int32_t p = setuprofflen(i, at, 8);
      if (!p) return;
      uchar* r = recbytes() + p;
      r[0] = static_cast<uchar>(0x60 | dftObjectReference);
      std::memcpy(r + 1, bytes, 8);
      return;
    }
    default:
      leadonly(static_cast<uchar>(0x20 | Tb));
      return;
  }
}

// ---------------------------------------------------------------------------
// Reading

void crbtype::decodeform(const locptype& loc, short i, crbfld& fld, dfttype t, const uchar* p, int32_t n,
                         fldval& v) {
  switch (t) {
    case dftList:
    case dftRow: {
      if (n <= 0) {
        v.setnull(kList, t == dftRow ? 1 : 0);
        return;
      }
      // The bytes may move while the list is built: build from a copy.
      handle copy;
      if (!copy.alloc(n)) merror();
      std::memcpy(copy.data(), p, static_cast<std::size_t>(n));
      short err = 0;
      // A list kept in a record's field is the program's own data: its
      // columns are bound again, by name at the location, to the variables
      // and fields they were bound to, so that what finds a column by its
      // field (a column's total, unpacking a line) still finds it.
      lsttype* list = new (std::nothrow) lsttype(this, copy.data(), n, err, 0, &loc, kListTrustBindColumns);
      copy.alloc(0);
      if (!list) merror();
      if (err >= 100) {
        delete list;
        gerror(err);
      }
      if (t == dftRow && !list->isrow()) list->setrow(1);
      if (mRemoteInst && list->lstcrb() && list->lstcrb()->mColInParent == 0) {
        list->lstcrb()->setRemoteForm(mRemoteInst, mRemoteId);
        list->lstcrb()->mColInParent = i;
      }
      v.setlist(list, 1, t == dftRow ? 1 : 0);
      if (mKeepListRefs && rhanhasdata()) valtorhan(i, fld, v, 0, 0);
      return;
    }
    case dftRecordDefinition: {
      if (n <= 0) {
        v.setnull(fftRecordDefinition, 0);
        return;
      }
      handle copy;
      if (!copy.alloc(n)) merror();
      std::memcpy(copy.data(), p, static_cast<std::size_t>(n));
      short err = 0;
      rdeftype* def = new (std::nothrow) rdeftype(copy.data(), n, err);
      copy.alloc(0);
      if (!def) merror();
      if (err >= 100) {
        delete def;
        gerror(err);
      }
      v.setrdef(def, 1);
      return;
    }
    case dftItemref: {
      tqitemref* item = nullptr;
      int32_t end = n;
      if (n > 0 && itemtexts().fromtoken(item, loc, p, 0, end) && item) {
        v.setitemref(item, 1);
      } else {
        v.setnull(kItemref, 0);
      }
      return;
    }
    case dftObject: {
      short err = 0;
      objectinst* inst = n > 0 ? objects().fromdisk(loc, p, n, err) : nullptr;
      if (err >= 100) {
        if (inst) objects().release(inst);
        gerror(err);
      }
      if (inst)
        v.setobject(inst, 1);
      else
        v.setnull(kObject, 0);
      return;
    }
    default:
      v.setnull(dfttofft(t), 0);
      return;
  }
}

int16_t crbtype::readfragment(short i, crbfld& fld, handle& h) {
  const uchar* r = recbytes() + mFlds[i].itemoffset;
  if (!mSlot || !(r[1] | r[2] | r[3] | r[4])) return kNoChain;
  filptr pos;
  ctofptrC(mSlot->wideptrs(), r + 1, pos);
  if (h.size() < 300 && !h.alloc(300)) merror();
  // Nothing of an earlier read counts: a read that delivers nothing leaves
  // nothing, as in a block made for it.
  h.setused(0);
  const int32_t L = getfldmaxlen(i);
  if (fld.type == kBinary && L > 0 && !(fld.flags & crbfld::kKeepWhole))
    return mSlot->nrdwrBlob(kFpRead, mTrans, this, pos, &h, 0, L, 0, 0);
  return mSlot->nrdwr(kFpRead, mTrans, this, pos, kFragValue, 0, 0, &h);
}

[[gnu::noinline]] void crbtype::rhanfragment(const locptype* loc, short i, crbfld& fld, dfttype t, fldval& v) {
  handle h;
  const int16_t res = readfragment(i, fld, h);
  fragmentvalue(loc, i, fld, t, v, res, h);
}

void crbtype::fragmentvalue(const locptype* loc, short i, crbfld& fld, dfttype t, fldval& v, int16_t res,
                            handle& h) {
  if (res == kNoChain) {
    h.alloc(0);
    v.setempty(dfttofft(t), 0);
    return;
  }
  if (res == kFragCut) {
    fld.flags |= crbfld::kTruncated;
  } else if (res != 0) {
    h.alloc(0);
    if (res == kErrNoMemory) merror();
    v.setempty(dfttofft(t), 0);
    return;
  }
  const ffttype ft = dfttofft(t);
  if (ft == kList || ft == fftRecordDefinition || ft == kItemref || ft == kObject) {
    decodeform(locof(loc), i, fld, t, h.data(), h.used(), v);
    h.alloc(0);
    return;
  }
  const short sub = basetype(ft) == basetype(fld.type) ? fld.subtype : 255;
  v.setbinary(ft, h, 1, sub);
  v.setcset(kCsetNative);
}

void crbtype::decodeapart() {
  if (!recbytes()) return;
  for (short f = 1; f <= mFcnt; ++f) {
    const uchar b = leadof(f);
    if (leadclass(b) != kClassFragment || leadtype(b) == 0) continue;
    fldval* v = nullptr;
    getfvalp(f, v, 0);
  }
}

bool crbtype::readapart(short i, dfttype& t, handle& h) {
  t = 0;
  if (i < 1 || !recbytes()) return false;
  if (i > mFcnt) extendfcnt(i);
  const uchar* data;
  int32_t n;
  const uchar b = leaddata(i, data, n);
  if (leadtype(b) == 0 || leadclass(b) != kClassFragment) return false;
  t = leadtype(b);
  crbfld& f = mFlds[i];
  const int16_t res = readfragment(i, f, h);
  if (res == 0) return true;
  // The field takes what its own read would have made of this one: a read
  // again could meet another state of the file (a failed read may have
  // had the file read anew), and would repeat what this one recorded.
  if (f.packed) settocrb(i, f, mVals[i]);
  handle bytes;
  if (res == kFragCut) {
    // The bytes go with the value; the caller's buffer keeps its block.
    if (!bytes.alloc(h.used() > 0 ? h.used() : 1)) merror();
    if (h.used() > 0) std::memcpy(bytes.data(), h.data(), static_cast<std::size_t>(h.used()));
    bytes.setused(h.used());
  }
  h.setused(0);
  fragmentvalue(nullptr, i, f, t, mVals[i], res, bytes);
  return false;
}

void crbtype::rhantoval(const locptype* loc, short i, crbfld& fld, fldval& v) {
  if (i < 1) return;
  if (i > mFcnt) extendfcnt(i);
  const uchar* data;
  int32_t n;
  const uchar b = leaddata(i, data, n);
  // Measured once: the commonest items are decoded in line, the others
  // from the same measure.
  if (!decodeplain(i, fld, v, b, data, n)) decodemeasured(loc, i, fld, v, b, data, n);
}

void crbtype::fulldecode(const locptype* loc, short i, crbfld& fld, fldval& v) {
  if (i < 1) return;
  if (i > mFcnt) extendfcnt(i);
  const uchar* data;
  int32_t n;
  const uchar b = leaddata(i, data, n);
  decodemeasured(loc, i, fld, v, b, data, n);
}

[[gnu::noinline]] void crbtype::decodemeasured(const locptype* loc, short i, crbfld& fld, fldval& v, uchar b,
                                               const uchar* data, int32_t n) {
  const uchar t = leadtype(b);
  const uchar c = leadclass(b);
  const int32_t p = mFlds[i].itemoffset;
  if (t == 0 || c == kClassNotStored) {
    if (c == kClassEmpty)
      v.setempty(fld.type, fld.subtype);
    else if (c == kClassNull)
      v.setnull(fld.type, fld.subtype);
    else
      v.setdefault(fld.type, fld.subtype, fld.defmode());
    return;
  }
  switch (c) {
    case kClassEmpty:
      v.setempty(fld.type, fld.subtype);
      return;
    case kClassNull:
      v.setnull(fld.type, fld.subtype);
      return;
    case kClassOne:
      v.setlong(1);
      return;
    case kClassList: {
      lsttype* list = listofitem(recbytes() + p);
      if (list)
        v.setlist(list, 0, t == dftRow ? 1 : 0);
      else
        v.setnull(kList, t == dftRow ? 1 : 0);
      return;
    }
    case kClassFragment:
      rhanfragment(loc, i, fld, t, v);
      return;
    default:
      break;
  }
  // Classes 3 and 4.
  if (!data) {
    v.setdefault(fld.type, fld.subtype, fld.defmode());
    return;
  }
  switch (t) {
    case dftLong:
    case dftSequence: {
      int32_t x = 0;
      if (n >= 4) cfmxlongC(data, x);
      v.setlong(x);
      v.setsubtype(fld.subtype);
      return;
    }
    case dftByte:
      v.setlong(n >= 1 ? data[0] : 0);
      v.setsubtype(fld.subtype);
      return;
    case dftShort: {
      short x = 0;
      if (n >= 2) cfmxshortC(data, x);
      v.setlong(x);
      v.setsubtype(fld.subtype);
      return;
    }
    case dftConstant: {
      short x = 0;
      if (n >= 2) cfmxshortC(data, x);
      v.setconstant(x);
      return;
    }
    case dftNumber:
    case dftNumber2dp:
    case dftDate:
    case dftTime:
    case dftDateTime:
    case dftBoolean:
      if (n == getdftlen(t)) {
        v.setfromcrbval(t, t == dftNumber2dp ? 2 : fld.subtype, 0, data, n, 0);
      } else {
        v.setempty(dfttofft(t), fld.subtype);
      }
      return;
    case dftList:
    case dftRow:
    case dftRecordDefinition:
    case dftItemref:
    case dftObject:
      decodeform(locof(loc), i, fld, t, data, n, v);
      return;
    case dftCalculation:
      if (c == kClassFixed)
        v.setfromcrbval(dftCalculation, 0, 0, data, n, 0);
      else
        v.settocrb(fftCalculation, 0, this, i);
      return;
    case dftObjectReference: {
      // The eight bytes name an instance of this run; a live one gives a
      // reference, anything else an empty value.
      objectref* ref = n == 8 ? objects().unflatten(data) : nullptr;
      if (ref)
        v.setobjref(ref, 1);
      else
        v.setempty(fftObjectReference, 0);
      return;
    }
    default:
      break;
  }
  const ffttype ft = dfttofft(t);
  const short sub = (basetype(ft) == basetype(fld.type) || t == dftBinary) ? fld.subtype : 255;
  if (fld.type == kBinary && !(fld.flags & crbfld::kKeepWhole)) {
    const int32_t L = getfldmaxlen(i);
    if (L > 0 && L < n) {
      v.setbinary(ft, data, L, sub);
      v.setcset(kCsetNative);
      fld.flags |= crbfld::kTruncated;
      return;
    }
  }
  v.settocrb(ft, sub, this, i);
  v.setcset(kCsetNative);
}

bool crbtype::measurevardata(short i, uchar*& data, int32_t& len, hptrlock& lock) {
  data = nullptr;
  len = 0;
  lock.han = handle();
  if (i < 1 || i > mFcnt || !recbytes()) return false;
  const uchar* d;
  int32_t n;
  const uchar b = leaddata(i, d, n);
  if (leadclass(b) != kClassVariable || leadtype(b) == 0 || !d) return false;
  data = const_cast<uchar*>(d);
  len = n;
  lock.han = handle(mRecPos.han);
  return true;
}

void crbtype::getrhandata(short i, dfttype& t, uchar*& data, int32_t& len, hptrlock& lock) {
  data = nullptr;
  len = 0;
  t = 0;
  lock.han = handle();
  if (i < 1) return;
  if (i > mFcnt) extendfcnt(i);
  if (!recbytes()) return;
  const uchar* d;
  int32_t n;
  const uchar b = leaddata(i, d, n);
  if (leadtype(b) == 0) return;
  t = crbitem::itemtype(b);
  switch (leadclass(b)) {
    case kClassVariable:
    case kClassFixed:
      // leaddata measured the item: a lead byte of these classes comes
      // only with its data.
      data = const_cast<uchar*>(d);
      len = n;
      lock.han = handle(mRecPos.han);
      return;
    case kClassOne:
      data = const_cast<uchar*>(&kOneByte);
      len = 1;
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Library readers

namespace {
// The unpacked value of field i when it answers for itself (not a reference
// to the record bytes), else null.
fldval* ownvalue(crbtype* row, short i) {
  crbfld* f = row->fld(i);
  if (!f || f->packed) return nullptr;
  fldval* v = row->rawval(i);
  return v->getkind() == fvRowField ? nullptr : v;
}
}  // namespace

int32_t crbtype::libgetlong(short i) {
  if (i > mFcnt) extendfcnt(i);
  if (fldval* v = ownvalue(this, i)) return v->getlong();
  dfttype t;
  uchar* p;
  int32_t n;
  hptrlock lock;
  getrhandata(i, t, p, n, lock);
  if (n <= 0) return 0;
  if ((t == dftLong || t == dftSequence) && n >= 4) {
    int32_t x;
    cfmxlongC(p, x);
    return x;
  }
  if (t == dftByte) return p[0];
  if (t == dftShort && n >= 2) {
    short x;
    cfmxshortC(p, x);
    return x;
  }
  return 0;
}

double crbtype::libgetnum(short i) {
  if (i > mFcnt) extendfcnt(i);
  if (fldval* v = ownvalue(this, i)) {
    double x = 0;
    short dp = 255;
    v->getnum(x, dp);
    return x;
  }
  dfttype t;
  uchar* p;
  int32_t n;
  hptrlock lock;
  getrhandata(i, t, p, n, lock);
  if (t != dftNumber || n < 8) return 0;
  double x;
  cfmxreal(p, x);
  return x;
}

void crbtype::libgetchar(short i, void*& data, int32_t& len, hptrlock& lock, uchar& cset, uchar& flag) {
  if (i > mFcnt) extendfcnt(i);
  flag = 0;
  if (fldval* v = ownvalue(this, i)) {
    uchar* p;
    v->getchar(p, len, lock, cset, 0);
    data = p;
    return;
  }
  dfttype t;
  uchar* p;
  getrhandata(i, t, p, len, lock);
  data = p;
  cset = kCsetNative;
}

void crbtype::libgetcalc(short i, short& kind, uchar*& data, int32_t& len, hptrlock& lock) {
  if (i > mFcnt) extendfcnt(i);
  if (fldval* v = ownvalue(this, i)) {
    v->getcalc(kind, data, len, lock);
    return;
  }
  dfttype t;
  uchar* p;
  int32_t n;
  getrhandata(i, t, p, n, lock);
  if (t == dftCalculation && n > 1) {
    kind = p[0];
    data = p + 1;
    len = n - 1;
    return;
  }
  kind = 16;
  data = nullptr;
  len = 0;
}

void crbtype::libgetfnxn(short i, const locptype& loc, fldfnxn& out) {
  if (i > mFcnt) extendfcnt(i);
  if (fldval* v = ownvalue(this, i)) {
    v->getfnxn(loc, out);
    return;
  }
  dfttype t;
  uchar* p;
  int32_t n;
  hptrlock lock;
  getrhandata(i, t, p, n, lock);
  if (t == dftCalculation && n == 2) {
    out.set(loc, p[0], p[1]);
    return;
  }
  if (t == dftCalculation && n > 1 && p[0] == 2) {
    // Read from a copy: building the reference must not depend on the record.
    handle copy;
    if (!copy.alloc(n)) merror();
    std::memcpy(copy.data(), p, static_cast<std::size_t>(n));
    int32_t end = n;
    const bool ok = out.setfromtoken(loc, copy.data(), 1, end) && end == n;
    copy.alloc(0);
    if (ok) return;
  }
  out.set1(qnil);
}

crbtype* crbtype::libgetcrbptr(short i, crbtype*& row) {
  if (i > mFcnt) extendfcnt(i);
  if (fldval* v = ownvalue(this, i)) {
    if (v->getkind() == fvRowBuffer) {
      row = v->getcrbptr(0);
      return row;
    }
  }
  if (!row) {
    short err = 0;
    row = new (std::nothrow) crbtype(err);
    if (!row) merror();
    row->initrec(0);
  }
  dfttype t;
  uchar* p;
  int32_t n;
  hptrlock lock;
  getrhandata(i, t, p, n, lock);
  row->libsetrec(p, n);
  return row;
}

// ---------------------------------------------------------------------------
// A field's bytes in a stored type

namespace {

// A stored integer that fits two bytes is a short: an integer item takes its
// four bytes. True when the n stored bytes at data, of stored type st, serve
// an item of type t (widened into wide when they are a short; data and n
// then name the item's bytes).
inline bool itembytes(dfttype t, uchar st, const uchar*& data, int32_t& n, uchar* wide) {
  if (st == t) return true;
  if (t != dftLong || st != dftShort || n != 2) return false;
  short x = 0;
  cfmxshortC(data, x);
  ctoxlongC(x, wide);
  data = wide;
  n = 4;
  return true;
}

}  // namespace

bool crbtype::fixedcrbval(short i, dfttype t, uchar flag, int32_t maxlen, uchar* out, int32_t& outlen) {
  // A row without a record set (a new, empty one) is left to setupcrbval
  // unmeasured.
  if (!mRecordSet || i < 1 || i > mFcnt || !out) return false;
  const crbfld& f = mFlds[i];
  if (f.type == kSequence || (!f.packed && (f.flags & crbfld::kSet))) return false;
  const uchar* data = nullptr;
  int32_t n = 0;
  const uchar b = leaddata(i, data, n);
  uchar wide[4];
  if (!data) return false;
  // A variable-length item of the type asked (a name, say) is its bytes as
  // they lie, as setupcrbval copies them.
  if (leadclass(b) == kClassVariable) {
    if (leadtype(b) != t) return false;
  } else if (getdftlen(t) <= 0 || leadclass(b) != kClassFixed || !itembytes(t, leadtype(b), data, n, wide)) {
    return false;
  }
  int32_t w = 0;
  if (flag && maxlen > 0) out[w++] = 1;
  const int32_t copy = std::max<int32_t>(0, std::min<int32_t>(n, maxlen - w));
  if (copy > 0) std::memcpy(out + w, data, static_cast<std::size_t>(copy));
  outlen = w + copy;
  return true;
}

void crbtype::writetext(short i, const uchar* p, int32_t n) {
  // As valtorhan writes a text value that reads another row's bytes.
  crbfld& f = mFlds[i];
  writebytes(i, storeditemtype(f, kCharacter), p, n, 0, nullptr, f.flags & crbfld::kTruncated);
}

using crbitem::fixedinteger;

[[gnu::hot]] bool crbtype::intitem(short i, int32_t& x) {
  const uchar* data = nullptr;
  int32_t n = 0;
  const uchar b = leaddata(i, data, n);
  return fixedinteger(b, data, n, false, x);
}

namespace {
// The size of the integer item at r (avail bytes from r, lead byte and
// all) when it is the one a store of the value it reads as writes (the
// shortest form putlongitem writes, an empty integer, a NULL); 0 for any
// other. The item putlongitem writes for 0 is not one: it reads as an
// empty integer, which is stored as an empty item of 32 bits.
int32_t copiedinteger(const uchar* r, int32_t avail, bool& null) {
  constexpr int32_t kShortMost = 32767;  // putlongitem's short items: -32767 to 32767
  constexpr int32_t kByteLeast = 2;      // its byte items: 2 to 255 (0 and 1 have items of their own)
  switch (r[0]) {
    case crbitem::lead(crbtype::kClassEmpty, dftLong):
    case crbitem::lead(crbtype::kClassOne, dftByte):
      return 1;
    case crbitem::lead(crbtype::kClassNull, dftLong):
      null = true;
      return 1;
    case crbitem::lead(crbtype::kClassFixed, dftByte):
      return avail >= 2 && r[1] >= kByteLeast ? 2 : 0;
    case crbitem::lead(crbtype::kClassFixed, dftShort): {
      if (avail < 3) return 0;
      short x = 0;
      cfmxshortC(r + 1, x);
      return (x < 0 || x > 255) && x >= -kShortMost ? 3 : 0;
    }
    case crbitem::lead(crbtype::kClassFixed, dftLong): {
      if (avail < 5) return 0;
      int32_t x = 0;
      cfmxlongC(r + 1, x);
      return x < -kShortMost || x > kShortMost ? 5 : 0;
    }
    default:
      return 0;
  }
}

// copiedtext for a text item whose head is longer than one length byte:
// kept out of the walk of the common items, which it would slow.
[[gnu::noinline]] int32_t copiedlongtext(const uchar* r, int32_t avail, int32_t length) {
  short head = 0;
  int32_t n = 0;
  if (!crbtype::getvlenofflen(r, avail, head, n)) return 0;
  if (n < 1 || n > length || head != crbtype::vlenhead(n) || avail - head < n) return 0;
  return head + n;
}

// The same for the text item at r of a character field of length
// characters: a native text of one to length bytes with the head putvlen
// writes for them, an empty text or a NULL.
int32_t copiedtext(const uchar* r, int32_t avail, int32_t length, bool& null) {
  if (r[0] == crbitem::lead(crbtype::kClassEmpty, dftCharacter)) return 1;
  if (r[0] == crbitem::lead(crbtype::kClassNull, dftCharacter)) {
    null = true;
    return 1;
  }
  if (r[0] != crbitem::lead(crbtype::kClassVariable, dftCharacter) || avail < 2) return 0;
  // The commonest head, a length below 254 in one byte, read inline: it is
  // the head putvlen writes for any such length.
  constexpr int32_t kShortHead = 2;
  constexpr uchar kShortLengthMost = 253;
  if (r[1] <= kShortLengthMost) {
    const int32_t n = r[1];
    return n >= 1 && n <= length && avail - kShortHead >= n ? kShortHead + n : 0;
  }
  return copiedlongtext(r, avail, length);
}
}  // namespace

bool crbtype::sameitems(const crbtype& other, short upto, copyfields& fields) const {
  constexpr int32_t kMostText = 255;  // the longest text puttext stores whole
  fields.assign(1, kCopyInteger);
  if (upto < 1 || upto > mFcnt || upto > other.mFcnt) return false;
  for (short i = 1; i <= upto; i++) {
    const crbfld& a = mFlds[i];
    const crbfld& b = other.mFlds[i];
    const int32_t length = charlength(i);
    if (a.type != b.type || a.subtype != b.subtype || length != other.charlength(i)) return false;
    if (a.type == kInteger && ffttodft(kInteger, a.subtype) == dftLong)
      fields.push_back(kCopyInteger);
    else if (a.type == kCharacter && ffttodft(kCharacter, a.subtype) == dftCharacter && length > 0 &&
             length <= kMostText)
      fields.push_back(length);
    else
      return false;
  }
  return true;
}

namespace {
// itemsaslaid's walk over the items of record rec (len bytes, at least 2)
// for fields, the row's field descriptors flds (from 1). vals, when given,
// are the row's values: a field set since the record was read refuses.
// The walk keeps to pointers and locals, out of the row and the caller's
// answers, so that each field costs its item's checks alone.
bool walkaslaid(const crbtype::copyfields& fields, const crbfld* flds, const fldval* vals, const uchar* rec,
                int32_t len, const uchar*& items, int32_t& n, bool& nulls) {
  // The items lie between the special fields and the end marker.
  const uchar* const first = rec + rec[0] + 1;
  const uchar* const end = rec + len - 1;
  const uchar* p = first;
  const int32_t* length = fields.data() + 1;
  const int32_t* const lengthend = fields.data() + fields.size();
  const crbfld* f = &flds[1];
  bool anynull = false;
  for (; length != lengthend; length++, f++) {
    // A value set since the record was read (or last packed) is written
    // back to it only when the row is packed again; one read stays the
    // record's, and a packed field's is the record's whatever it was set
    // to before the record was read.
    if (vals && !f->packed && (f->flags & crbfld::kSet) && vals[f - flds].getkind() != fvRowField) return false;
    if (p >= end) return false;
    assert((*length == crbtype::kCopyInteger ? kInteger : kCharacter) == f->type);
    const int32_t avail = static_cast<int32_t>(end - p);
    const int32_t size =
        *length == crbtype::kCopyInteger ? copiedinteger(p, avail, anynull) : copiedtext(p, avail, *length, anynull);
    if (size <= 0) return false;
    p += size;
  }
  items = first;
  n = static_cast<int32_t>(p - first);
  nulls = anynull;
  return true;
}
}  // namespace

bool crbtype::itemsaslaid(const copyfields& fields, const uchar*& items, int32_t& n, bool& nulls) const {
  items = nullptr;
  n = 0;
  nulls = false;
  const short upto = static_cast<short>(fields.size() - 1);
  const uchar* rec = recbytes();
  if (upto < 1 || upto > mFcnt || mFixed || mApplyInit || !dataready() || !rec || mRecLen < 2) return false;
  return walkaslaid(fields, mFlds, mVals, rec, mRecLen, items, n, nulls);
}

bool crbtype::itemsaslaidin(const copyfields& fields, const uchar* r, int32_t len, const uchar*& items, int32_t& n,
                            bool& nulls) const {
  items = nullptr;
  n = 0;
  nulls = false;
  const short upto = static_cast<short>(fields.size() - 1);
  // A read leaves every field packed and the row's data valid.
  if (upto < 1 || upto > mFcnt || mFixed || mApplyInit || !r || !heldasread(r, len)) return false;
  return walkaslaid(fields, mFlds, nullptr, r, len, items, n, nulls);
}

namespace {
// The number an integer item holds for a comparison (itemnumber): its data
// (n bytes) when it is a fixed one.
bool itemnumberof(uchar b, const uchar* data, int32_t n, int32_t& x) {
  // The item of 1 holds its value in its lead byte.
  if (crbitem::leadclass(b) == crbtype::kClassOne && crbitem::leadtype(b) != 0) {
    x = 1;
    return true;
  }
  return fixedinteger(b, data, n, true, x);
}
}  // namespace

bool crbtype::itemnumber(short i, int32_t& x) {
  if (i < 1 || i > mFcnt || mApplyInit || !dataready()) return false;
  const crbfld& f = mFlds[i];
  if (f.type != kInteger || !(f.packed || mVals[i].getkind() == fvRowField)) return false;
  const uchar* data = nullptr;
  int32_t n = 0;
  const uchar b = leaddata(i, data, n);
  return itemnumberof(b, data, n, x);
}

bool crbtype::itemnumberin(const uchar* r, int32_t n, short i, int32_t& x) const {
  const int16_t* const sizes = numberwalk(i);
  return sizes && crbitem::numberat(sizes, r, n, i, x);
}

const int16_t* crbtype::numberwalk(short i) const {
  // A read leaves every field packed: the item is the value.
  if (i < 1 || i > mFcnt || mApplyInit || mFixed || mFlds[i].type != kInteger) return nullptr;
  return crbitem::stepsizes();
}

[[gnu::hot]] bool crbtype::intkeyitem(short i, uchar* out) {
  if (!mRecordSet || i < 1 || i > mFcnt) return false;
  const crbfld& f = mFlds[i];
  if (f.type != kInteger || (!f.packed && (f.flags & crbfld::kSet))) return false;
  int32_t x = 0;
  if (!intitem(i, x)) return false;
  out[0] = 1;
  ctoxlongC(x, out + 1);
  return true;
}

void crbtype::setupcrbval(const locptype& loc, short i, dfttype t, uchar flag, int32_t maxlen, uchar* out,
                          int32_t& outlen) {
  outlen = 0;
  const int16_t h = getdftlen(t);
  if (i == 0) {
    outlen = flag ? 1 : 0;
    if (out && flag && maxlen > 0) out[0] = 0;
    return;
  }
  if (i < 0 || (i <= mFcnt && mFlds[i].type == kSequence)) {
    const short k = i < 0 ? i : -1;
    if (!out) {
      outlen = 4 + (flag ? 1 : 0);
      return;
    }
    if (t == dftLong || t == dftSequence) {
      uchar bytes[5] = {1, 0, 0, 0, 0};
      ctoxlongC(getsfval(k), bytes + 1);
      const int32_t n = std::min<int32_t>(maxlen, flag ? 5 : 4);
      if (n > 0) std::memcpy(out, flag ? bytes : bytes + 1, static_cast<std::size_t>(n));
      outlen = std::max<int32_t>(n, 0);
      return;
    }
    fldval x;
    x.setlong(getsfval(k));
    x.setupcrbval(t, flag, maxlen, out, outlen, 1);
    return;
  }
  if (i > mFcnt) extendfcnt(i);
  crbfld& f = mFlds[i];
  if (f.packed) settocrb(i, f, mVals[i]);
  if (!out && h > 0) {
    outlen = h + (flag ? 1 : 0);
    return;
  }
  const uchar* data = nullptr;
  int32_t n = 0;
  // A value set since the row was packed is read from the value alone: its
  // item in the record bytes is not looked for.
  const bool set = (f.flags & crbfld::kSet) != 0;
  const uchar b = set ? 0 : leaddata(i, data, n);
  const uchar st = leadtype(b);
  const uchar c = leadclass(b);
  if (set || (st != 0 && st != t) || c == kClassFragment || c == kClassOne || c == kClassList) {
    fldval& v = mVals[i];
    if (v.getkind() == fvRowField) rhantoval(&loc, i, f, v);
    v.setupcrbval(t, flag, maxlen, out, outlen, 1);
    return;
  }
  const uchar mode = f.defmode();
  bool isnull;
  if (st == 0)
    isnull = c == kClassNull || (mode > 1 && c != kClassEmpty);
  else
    isnull = c == kClassNull || (c == kClassNotStored && mode > 1);
  if (data) {
    if (!out) {
      outlen = n + (flag ? 1 : 0);
      return;
    }
    int32_t w = 0;
    if (flag && maxlen > 0) out[w++] = 1;
    const int32_t copy = std::max<int32_t>(0, std::min<int32_t>(n, maxlen - w));
    if (copy > 0) std::memcpy(out + w, data, static_cast<std::size_t>(copy));
    outlen = w + copy;
    return;
  }
  // Not stored, empty or null: the stored form of no value.
  if (!out) {
    outlen = h + (flag ? 1 : 0);
    return;
  }
  int32_t w = 0;
  if (flag && maxlen > 0) out[w++] = isnull ? 0 : 1;
  const int32_t room = std::max<int32_t>(0, std::min<int32_t>(h, maxlen - w));
  fldval::crbnull(t, room, out + w);
  outlen = w + room;
}
