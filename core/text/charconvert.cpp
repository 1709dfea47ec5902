// charConvert: the identity table, tables loaded by number or from a table
// file below the program's folder, inverting and chaining tables, and
// translating bytes and character values in place.

#include "core/text/charconvert.h"

#include <cstring>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "platform/qfile.h"

namespace {
// Resource texts naming the folders of table files below the program's folder.
constexpr int32_t kResTableFolder = 330;
constexpr int32_t kResTableSubfolder = 335;

// The numbered table resources the program carries. Only table 0, the
// identity, is ever asked for, and it needs no data, so the store is empty.
const uchar* findTableResource(short, int32_t& size) {
  size = 0;
  return nullptr;
}

// The longest stored table: the name's length, a name of 255 bytes, F and
// all 256 targets.
constexpr int32_t kMaxStoredTable = 1 + 255 + 1 + 256;

// A table in the stored layout [L][name][F][targets F..255] into the table.
// Gives F, or -1 when the bytes are too short. Bytes after the targets are
// not part of the table.
int readStoredTable(const uchar* p, int32_t size, uchar* table) {
  if (size < 2) return -1;
  const int l = p[0];
  if (size < l + 2) return -1;
  const int f = p[1 + l];
  if (size < 2 + l + (256 - f)) return -1;
  std::memcpy(table + f, p + 2 + l, static_cast<std::size_t>(256 - f));
  return f;
}
}  // namespace

void charConvert::init() {
  for (int i = 0; i < 256; ++i) mTable[i] = static_cast<uchar>(i);
  mId = 0;
  mFirst = 0;
  mSaved = 0;
  mOn = 0;
}

charConvert& charConvert::operator=(const charConvert& o) {
  if (this == &o) return *this;
  mId = o.mId;
  mFirst = o.mFirst;
  std::memcpy(mTable, o.mTable, sizeof mTable);
  mOn = o.mOn;
  mSaved = o.mOn;
  return *this;
}

void charConvert::set(uchar id, const void* table) {
  std::memcpy(mTable, table, sizeof mTable);
  mId = id;
  mFirst = 0;
  mOn = mSaved = 1;
}

bool charConvert::load(short id) {
  init();
  if (id == 0) return true;
  int32_t size;
  const uchar* res = findTableResource(id, size);
  if (!res) return false;
  const int f = readStoredTable(res, size, mTable);
  if (f < 0) {
    init();
    return false;
  }
  mOn = f != 0;
  mSaved = mOn;
  mFirst = static_cast<uchar>(f);
  mId = static_cast<uchar>(id);
  return true;
}

int16_t charConvert::LoadFromFile(const strxxx& name) {
  str255 folder, sub;
  rstr(kResTableFolder, folder);
  rstr(kResTableSubfolder, sub);
  std::string path;
  // The name comes from a method: it must name a file inside the table
  // folder, never a path that leads out of it.
  if (!qfile::makeProgramPath({folder.view(), sub.view()}, name.view(), path)) return kErrFileNotFound;
  qfile f;
  int16_t err = f.openpath(path, 1);
  if (err) return err;
  init();
  const int32_t size = f.getlength();
  // Only the table's own bytes are read: whatever its name's length, they
  // fit in the longest layout.
  uchar buf[kMaxStoredTable];
  const int32_t count = size > kMaxStoredTable ? kMaxStoredTable : size;
  err = f.read(buf, 0, count);
  if (!err) {
    const int fcode = readStoredTable(buf, count, mTable);
    if (fcode < 0) {
      err = kErrEndOfFile;
      init();
    } else {
      mFirst = static_cast<uchar>(fcode);
    }
  }
  f.close();
  if (err) return err;
  mOn = mSaved = 1;
  mId = 0;
  return 0;
}

void charConvert::invert() {
  if (!mOn) return;
  uchar inv[256];
  for (int i = 0; i < 256; ++i) inv[i] = static_cast<uchar>(i);
  int first = mFirst;
  for (int i = mFirst; i < 256; ++i) {
    inv[mTable[i]] = static_cast<uchar>(i);
    if (mTable[i] < first) first = mTable[i];
  }
  std::memcpy(mTable, inv, sizeof mTable);
  mFirst = static_cast<uchar>(first);
}

void charConvert::merge(const charConvert& other) {
  for (int i = 0; i < 256; ++i) mTable[i] = other.mTable[mTable[i]];
  mFirst = 0;
  mOn = mSaved = 1;
}

void charConvert::convert(void* buf, int32_t n) const {
  if (!mOn || !buf) return;
  auto* p = static_cast<uchar*>(buf);
  for (int32_t i = 0; i < n; ++i)
    if (p[i] >= mFirst) p[i] = mTable[p[i]];
}

void charConvert::convert(fldval& value) const {
  if (!mOn || value.gettype() != kCharacter) return;
  if (value.getkind() > fvExstr) value.makemine1();
  uchar* p;
  int32_t n;
  hptrlock lock;
  value.getbinary(p, n, lock);
  convert(p, n);
}
