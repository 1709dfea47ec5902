// The system table block: header fields, the four areas and the records,
// data, pointer table and variable definitions inside them; and the block
// of a system table class read from and written to its class row.

#include "library/systable.h"

#include <cstring>
#include <memory>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/value/fldval.h"
#include "core/text/strxxx.h"
#include "engine/method/aparr.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"

// ---------------------------------------------------------------------------
// Header fields (the machine's byte order)

uint16_t fmtptr::get16(int at) const {
  uint16_t v;
  std::memcpy(&v, base() + at, sizeof v);
  return v;
}

uint32_t fmtptr::get32(int64_t at) const {
  uint32_t v;
  std::memcpy(&v, base() + at, sizeof v);
  return v;
}

void fmtptr::set16(int at, uint16_t v) { std::memcpy(base() + at, &v, sizeof v); }
void fmtptr::set32(int64_t at, uint32_t v) { std::memcpy(base() + at, &v, sizeof v); }

int32_t fmtptr::datalen(int32_t, const uchar* data) const { return data ? data[0] + 1 : 0; }

short fmtptr::newfmt(handle& h, uchar kind, uchar second, uint16_t headerlen, int32_t recsize) {
  if (headerlen < kHeader) headerlen = kHeader;
  h.alloc(0);
  if (!h.calloc(static_cast<int64_t>(headerlen) + 200)) return kErrSysTableNoMemory;
  // The header goes in through the new block's address, taken and checked
  // once: written through the view, each field would reach the block again
  // through the view's handle and its null case, which the compiler cannot
  // rule out once a byte has been stored.
  uchar* const block = h.data();
  if (!block) return kErrSysTableNoMemory;
  const uint32_t one = 1;
  block[kKind] = static_cast<uchar>(kind & ~kOtherOrder);
  block[kSecond] = second;
  std::memcpy(block + kHeaderLen, &headerlen, sizeof headerlen);
  std::memcpy(block + kDataLen, &one, sizeof one);
  std::memcpy(block + kMethodsLen, &one, sizeof one);
  h.setused(headerlen);
  mHan = h;
  mOff = 0;
  mRecSize = recsize;
  return 0;
}

int64_t fmtptr::getlength() const {
  return static_cast<int64_t>(headerlen()) + records() + pointers() + methods() + datalength();
}

short fmtptr::setlength(int64_t length) {
  if (length == 0) length = getlength();
  if (!mHan.alloc(mOff + length)) return kErrSysTableNoMemory;
  return 0;
}

bool fmtptr::fits() const {
  if (mHan.isnull() || mOff < 0 || mHan.size() - mOff < kHeader) return false;
  const int64_t room = mHan.size() - mOff;
  return headerlen() >= kHeader && getlength() <= room && (mRecSize <= 0 || mRecSize >= 4);
}

int64_t fmtptr::areastart(area which) const {
  const int64_t h = headerlen();
  switch (which) {
    case kRecords:
      return h;
    case kPointers:
      return h + records();
    case kMethods:
      return h + records() + pointers();
    case kRecordData:
      return h + records() + pointers() + methods();
  }
  return h;
}

int32_t fmtptr::aprocah(area which, int32_t offset, int32_t change) {
  const int64_t total = getlength();
  const int64_t at = areastart(which) + offset;
  if (offset < 0 || at > total) return -kErrSysTableDamaged;
  if (change < 0) {
    const int64_t cut = -static_cast<int64_t>(change);
    if (at + cut > total) return -kErrSysTableDamaged;
    std::memmove(base() + at, base() + at + cut, static_cast<size_t>(total - at - cut));
  } else if (change > 0) {
    if (mHan.size() - mOff < total + change) {
      if (!mHan.alloc(mOff + total + change + 500)) return -kErrSysTableNoMemory;
    }
    std::memmove(base() + at + change, base() + at, static_cast<size_t>(total - at));
    std::memset(base() + at, 0, static_cast<size_t>(change));
  }
  static constexpr int kLengthField[] = {kRecordsLen, kDataLen, kPointersLen, kMethodsLen};
  const int field = kLengthField[which];
  set32(field, static_cast<uint32_t>(get32(field) + change));
  if (mHan.used() < mOff + getlength()) mHan.setused(static_cast<int32_t>(mOff + getlength()));
  return static_cast<int32_t>(at);
}

// ---------------------------------------------------------------------------
// Records

uint32_t fmtptr::recdataoffset(int32_t n) const {
  return get32(headerlen() + static_cast<int64_t>(n) * mRecSize - 4);
}

void fmtptr::setrecdataoffset(int32_t n, uint32_t v) {
  set32(headerlen() + static_cast<int64_t>(n) * mRecSize - 4, v);
}

void fmtptr::getfld(fmtpos& pos, int32_t n, uchar* dest) const {
  pos = fmtpos{mHan, -1};
  if (n < 1 || n > reccount()) return;
  pos.off = mOff + headerlen() + (n - 1) * mRecSize;
  if (dest) std::memcpy(dest, pos.ptr(), static_cast<size_t>(mRecSize));
}

void fmtptr::setfld(fmtpos& pos, int32_t n, const uchar* source, short& err) {
  pos = fmtpos{mHan, -1};
  if (n < 1 || mRecSize < 4) {
    err = kErrSysTableDamaged;
    return;
  }
  if (n > reccount()) {
    const int32_t r = aprocah(kRecords, static_cast<int32_t>(records()), (n - reccount()) * mRecSize);
    if (r < 0) {
      err = codeof(r);
      return;
    }
  }
  getfld(pos, n, nullptr);
  pos.han = mHan;
  if (source) std::memcpy(pos.ptr(), source, static_cast<size_t>(mRecSize - 4));
}

void fmtptr::insfld(fmtpos& pos, int32_t n, const uchar* source, short& err) {
  pos = fmtpos{mHan, -1};
  if (n < 1 || mRecSize < 4) {
    err = kErrSysTableDamaged;
    return;
  }
  if (n > reccount()) {
    setfld(pos, n, nullptr, err);
    if (err) return;
  } else {
    const int32_t r = aprocah(kRecords, (n - 1) * mRecSize, mRecSize);
    if (r < 0) {
      err = codeof(r);
      return;
    }
    getfld(pos, n, nullptr);
  }
  pos.han = mHan;
  if (source) std::memcpy(pos.ptr(), source, static_cast<size_t>(mRecSize));
  setrecdataoffset(n, 0);
}

void fmtptr::delfld(int32_t n, short& err) {
  if (n < 1 || n > reccount()) return;
  fmtpos pos;
  setdata(pos, n, nullptr, 0, 0, 0, err);
  if (err) return;
  const int32_t r = aprocah(kRecords, (n - 1) * mRecSize, -mRecSize);
  if (r < 0) err = codeof(r);
}

// ---------------------------------------------------------------------------
// Record data

void fmtptr::getdata(fmtpos& pos, int32_t n, int32_t offset) const {
  pos = fmtpos{mHan, -1};
  if (n != 0) {
    if (n < 1 || n > reccount()) return;
    offset = static_cast<int32_t>(recdataoffset(n));
    if (offset == 0) return;
  }
  if (offset < 0 || offset >= static_cast<int64_t>(datalength())) return;
  pos.off = static_cast<int32_t>(mOff + areastart(kRecordData) + offset);
}

void fmtptr::setdata(fmtpos& pos, int32_t n, const uchar* source, int32_t length, int32_t offset,
                     int32_t oldlength, short& err) {
  pos = fmtpos{mHan, -1};
  if (length < 0 || (n != 0 && (n < 1 || n > reccount()))) {
    err = kErrSysTableDamaged;
    return;
  }
  if (n != 0) {
    offset = static_cast<int32_t>(recdataoffset(n));
    oldlength = 0;
    if (offset != 0) {
      fmtpos at;
      getdata(at, n, 0);
      if (at.empty()) {
        err = kErrSysTableDamaged;
        return;
      }
      oldlength = datalen(n, at.ptr());
      if (offset + static_cast<int64_t>(oldlength) > datalength()) {
        err = kErrSysTableDamaged;
        return;
      }
    } else if (length == 0) {
      return;
    } else {
      if (datalength() == 0) {
        const int32_t r = aprocah(kRecordData, 0, 1);
        if (r < 0) {
          err = codeof(r);
          return;
        }
      }
      offset = static_cast<int32_t>(datalength());
    }
  }
  if (offset <= 0) {
    err = kErrSysTableDamaged;
    return;
  }
  const int32_t change = length - oldlength;
  if (change != 0) {
    const int32_t r = aprocah(kRecordData, change > 0 ? offset + oldlength : offset + length, change);
    if (r < 0) {
      err = codeof(r);
      return;
    }
    // Data after this record's moves with it.
    for (int32_t i = 1; i <= reccount(); i++) {
      const uint32_t o = recdataoffset(i);
      if (o > static_cast<uint32_t>(offset)) setrecdataoffset(i, o + static_cast<uint32_t>(change));
    }
  }
  if (n != 0) setrecdataoffset(n, length == 0 ? 0 : static_cast<uint32_t>(offset));
  if (length == 0) return;
  pos.off = static_cast<int32_t>(mOff + areastart(kRecordData) + offset);
  if (source) std::memcpy(pos.ptr(), source, static_cast<size_t>(length));
}

// ---------------------------------------------------------------------------
// Pointer table and method area

void fmtptr::getsqarr(fmtpos& pos) const { pos = fmtpos{mHan, static_cast<int32_t>(mOff + areastart(kPointers))}; }

void fmtptr::getseqn(fmtpos& pos, int32_t n) const {
  pos = fmtpos{mHan, -1};
  if (n < 0 || static_cast<uint32_t>(n) >= pointers() / 4) return;
  const uint32_t entry = get32(areastart(kPointers) + static_cast<int64_t>(n) * 4);
  if (entry == 0 || entry >= methods()) return;
  pos.off = static_cast<int32_t>(mOff + areastart(kMethods) + entry);
}

void fmtptr::getsqdata(fmtpos& pos, int32_t offset) const {
  pos = fmtpos{mHan, -1};
  if (offset < 0 || static_cast<uint32_t>(offset) > methods()) return;
  pos.off = static_cast<int32_t>(mOff + areastart(kMethods) + offset);
}

void fmtptr::setsqdata(fmtpos& pos, int32_t offset, const uchar* source, int32_t length, int32_t oldlength,
                       short& err) {
  pos = fmtpos{mHan, -1};
  if (length < 0 || oldlength < 0) {
    err = kErrSysTableDamaged;
    return;
  }
  const int32_t change = length - oldlength;
  const int32_t r = aprocah(kMethods, change > 0 ? offset + oldlength : offset + length, change);
  if (r < 0) {
    err = codeof(r);
    return;
  }
  getsqdata(pos, offset);
  if (source && !pos.empty()) std::memcpy(pos.ptr(), source, static_cast<size_t>(length));
}

void fmtptr::getfmtvar(fmtpos& pos, int32_t& length) const {
  pos = fmtpos{mHan, -1};
  length = 0;
  if (methods() <= 3) return;
  const int64_t at = areastart(kMethods);
  if (byte(static_cast<int>(at)) != 1) return;
  const uint16_t l = get16(static_cast<int>(at + 2));
  if (l < 4 || l > methods()) return;
  length = l - 4;
  pos.off = static_cast<int32_t>(mOff + at + 4);
}

void fmtptr::setfmtvar(const uchar* source, int32_t length, short& err) {
  if (length < 0 || length > 0xFFFF - 4) {
    err = kErrSysTableDamaged;
    return;
  }
  fmtpos old;
  int32_t oldlength = 0;
  getfmtvar(old, oldlength);
  const bool had = !old.empty();
  if (!had && length == 0) return;
  const int32_t change = had ? length - oldlength : length + 3;
  if (change != 0) {
    const int32_t r = aprocah(kMethods, 0, change);
    if (r < 0) {
      err = codeof(r);
      return;
    }
    // Method lines sit after the definitions and move with them.
    const int64_t table = areastart(kPointers);
    for (uint32_t i = 0; i < pointers() / 4; i++) {
      const int32_t e = static_cast<int32_t>(get32(table + i * 4));
      if (e > 0) set32(table + i * 4, static_cast<uint32_t>(e + change));
    }
  }
  const int at = static_cast<int>(areastart(kMethods));
  setbyte(at, 1);
  setbyte(at + 1, 0);
  set16(at + 2, static_cast<uint16_t>(length + 4));
  if (source && length > 0) std::memcpy(base() + at + 4, source, static_cast<size_t>(length));
}

// ---------------------------------------------------------------------------
// The block of a system table class

namespace {

constexpr short kNoClassRow = -1;

// Puts n bytes into column 10 of class number's row and stores the class:
// the store's error, or kNoClassRow when the class cannot be loaded.
short putclassblock(tqappfileStd* lib, int32_t number, const uchar* block, int32_t n) {
  std::shared_ptr<crbtype> row;
  if (lib->load(number, row, 0) != 0 || !row) return kNoClassRow;
  fldval* v = nullptr;
  row->getfvalp(kFmtColSysTable, v, 1);
  v->setbinary(kBinary, block, n, 0);
  row->setalt(kFmtColSysTable);
  lib->setaltered(number, 1);
  const short err = lib->save(number, nullptr);
  lib->unload(number);
  return err;
}

}  // namespace

otablefmt::otablefmt(handle& h, tqappfile* app, uchar kind, int32_t recsize, uchar second, uint16_t headerlen,
                     short& err) {
  err = 0;
  mCls.app = app;
  if (h.isnull() || h.used() == 0) {
    err = newfmt(h, kind, second, headerlen, recsize);
    return;
  }
  mHan = h;
  mRecSize = recsize;
  if (!fits()) err = kErrSysTableDamaged;
}

namespace {
// Loads a class and copies its stored block (empty when it has none).
// False when the class cannot be loaded; the caller unloads it otherwise.
bool loadclassblock(const fmtref& cls, std::vector<uchar>& bytes) {
  tqappfileStd* lib = tqappfileStd::openstore(cls.app);
  std::shared_ptr<crbtype> row;
  if (!lib || lib->load(cls.cls, row, 0) != 0 || !row) return false;
  fldval* v = nullptr;
  row->getfvalp(kFmtColSysTable, v, 0);
  bytes = appfmt::binaryof(v);
  return true;
}
}  // namespace

otablefmt::otablefmt(const fmtref& cls, uchar kind, int32_t recsize, short& err) : mCls(cls) {
  err = 1;
  std::vector<uchar> bytes;
  if (!loadclassblock(cls, bytes)) return;
  mLoaded = true;
  mOwnsHandle = true;
  handle h;
  if (bytes.empty()) {
    err = newfmt(h, kind, 0, kHeader, recsize);
    return;
  }
  if (!h.alloc(static_cast<int64_t>(bytes.size()))) {
    err = kErrSysTableNoMemory;
    return;
  }
  std::memcpy(h.data(), bytes.data(), bytes.size());
  h.setused(static_cast<int32_t>(bytes.size()));
  mHan = h;
  mRecSize = recsize;
  err = fits() ? 0 : kErrSysTableDamaged;
}

otablefmt::~otablefmt() { release(); }

short otablefmt::save(uchar flag) {
  if (!flag || mHan.isnull()) return 0;
  tqappfileStd* lib = tqappfileStd::openstore(mCls.app);
  if (!lib) return 0;
  const int64_t total = getlength();
  if (total > mHan.size() - mOff) return kErrSysTableDamaged;
  mHan.setused(static_cast<int32_t>(mOff + total));
  const short err = putclassblock(lib, mCls.cls, base(), static_cast<int32_t>(total));
  return err == kNoClassRow ? 0 : err;
}

short otablefmt::renew(uchar kind, uchar second, uint16_t headerlen) {
  handle old = mHan;
  const int32_t oldoff = mOff;
  handle fresh;
  const short err = newfmt(fresh, kind, second, headerlen, mRecSize);
  if (err) {
    mHan = old;
    mOff = oldoff;
    return err;
  }
  // newfmt pointed the view at the new block; the old one is freed when
  // this view made it.
  if (mOwnsHandle) old.alloc(0);
  mOwnsHandle = true;
  return 0;
}

void otablefmt::release() {
  if (mOwnsHandle) mHan.alloc(0);
  mHan = handle();
  mOwnsHandle = false;
  if (mLoaded) {
    if (tqappfileStd* lib = tqappfileStd::openstore(mCls.app)) lib->unload(mCls.cls);
    mLoaded = false;
  }
}

// ---------------------------------------------------------------------------
// System table classes by name

int16_t findsystable(tqappfile* app, const strxxx& name, int32_t& number) {
  number = 0;
  tqappfileStd* lib = tqappfileStd::openstore(app);
  fmtty type = 0;
  if (!lib || !classdir(lib).find(name, number, type, 1, 1)) {
    number = 0;
    return 1;
  }
  return type == kFmtSystemTable ? 0 : kErrNotSystemTable;
}

int16_t putsystable(tqappfile* app, const strxxx& name, const uchar* block, int32_t n) {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib) return 1;
  int32_t number = 0;
  int16_t err = findsystable(app, name, number);
  if (err == 1) err = classdir(lib).insert(name, kFmtSystemTable, number);
  if (err) return err;
  err = putclassblock(lib, number, block, n);
  return err == kNoClassRow ? 1 : err;
}

namespace {

// Whether stored bytes are a row of the older system table layout.
bool isoldsystablerow(const uchar* p, int32_t n) {
  if (!p || n < 2) return false;
  short err = 0;
  std::unique_ptr<crbtype> row(new crbtype(appfmt::getfmtffmt(), 0, 0, err));
  if (err || !row->setrec(p, n, 0)) return false;
  row->recset(1);
  dfttype t = 0;
  uchar* data = nullptr;
  int32_t len = 0;
  hptrlock lock;
  row->getrhandata(kFmtColType, t, data, len, lock);
  return t == dftList || t == dftRow;
}

}  // namespace

int16_t renewoldsystable(tqappfile* app, int32_t number) {
  // The column of a class record that holds the stored class row, and the
  // answers of a find: found, not found.
  constexpr short kRecordRow = 11;
  constexpr short kFound = 21, kNotFound = 22;
  tqappfileStd* lib = tqappfileStd::openstore(app);
  fmtty type = 0;
  if (!lib) return 1;
  classdir(lib).getty(number, type);
  if (type != kFmtSystemTable) return 1;
  if (lib->isreadonly()) return kErrSysTableReadOnly;
  short err = lib->begin();
  if (err) return err;
  if (const short found = lib->crbFindid(number); found != kFound)
    return lib->end(0, found == kNotFound ? 1 : found);
  fldval* stored = nullptr;
  lib->crbGetfvalp(kRecordRow, stored);
  const std::vector<uchar> bytes = appfmt::binaryof(stored);
  if ((err = lib->end(0, 0)) != 0) return err;
  if (!isoldsystablerow(bytes.data(), static_cast<int32_t>(bytes.size()))) return 1;
  crbtype* fresh = nullptr;
  if ((err = appfmt::newfmtcrb(kFmtSystemTable, fresh)) != 0) return err;
  std::unique_ptr<crbtype> owned(fresh);
  fresh->setlong(kClassRowFlags, classdir(lib).getflag(number));
  return lib->setfmt(number, fresh, nullptr);
}

int16_t getsystable(tqappfile* app, const strxxx& name, std::vector<uchar>& block) {
  block.clear();
  int32_t number = 0;
  const int16_t err = findsystable(app, name, number);
  if (err) return err;
  const fmtref cls{app, number};
  if (!loadclassblock(cls, block)) return 1;
  if (tqappfileStd* lib = tqappfileStd::openstore(app)) lib->unload(number);
  return 0;
}

int16_t putsystablearea(tqappfile* app, const strxxx& name, uchar kind, const uchar* bytes, int32_t n) {
  ownedhandle block;
  fmtptr view;
  if (view.newfmt(block.h, kind, 0, fmtptr::kHeader, 0)) return kErrSysTableNoMemory;
  const int32_t at = view.aprocah(fmtptr::kRecords, 0, n);
  if (at < 0) return kErrSysTableNoMemory;
  // An empty area comes with no bytes at all.
  if (n > 0) std::memcpy(block.h.data() + at, bytes, static_cast<size_t>(n));
  return putsystable(app, name, block.h.data(), static_cast<int32_t>(view.getlength()));
}

bool getsystablearea(tqappfile* app, const strxxx& name, uchar kind, std::vector<uchar>& area, uchar& kindbyte,
                     fmtref* ref) {
  int32_t number = 0;
  if (findsystable(app, name, number) != 0) return false;
  short err = 0;
  otablefmt table(fmtref{app, number}, kind, 0, err);
  if (err) return false;
  if (ref) *ref = fmtref{app, number};
  const int32_t start = table.headerlen();
  const int32_t length = static_cast<int32_t>(table.records());
  const uchar* p = table.han().data();
  area.assign(p + start, p + start + length);
  kindbyte = table.kind();
  return true;
}
