// Making, reading and flattening the protocol's parameter lists.

#include "core/data/wirelist.h"

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"

namespace wire {

namespace {

// Adds columns of no fixed type up to columns, keeping the lines.
void grow(lsttype* list, short columns) {
  finfotype any;
  any.type = fftNone;
  while (list->colcnt() < columns) {
    const short before = list->colcnt();
    short col = static_cast<short>(before + 1);
    fldfnxn none;
    list->addcol(col, none, any, nullptr, nullptr, 1);
    // A column that could not be added leaves the count as it was; without this exit the loop
    // would never end.
    if (list->colcnt() == before) break;
  }
}

}  // namespace

lsttype* newlist(short columns) {
  short err = 0;
  auto* l = new lsttype(listVariable, nullptr, err);
  grow(l, columns);
  return l;
}

lsttype* fromstored(const uchar* bytes, int32_t length, int16_t& error) {
  error = 0;
  // Nothing to parse is not an error: the caller gets a list with the default seven columns and no
  // lines.
  if (bytes == nullptr || length <= 0) return newlist();
  short err = 0;
  auto* l = new lsttype(nullptr, bytes, length, err, 0, nullptr, kListTrustNone);
  // A list that failed to load is deleted here, so the caller holds either a list to free or an
  // error code, not both.
  if (err != 0) {
    delete l;
    error = err;
    return nullptr;
  }
  return l;
}

std::vector<uchar> stored(lsttype* list) {
  std::vector<uchar> out;
  // A list without lines becomes zero bytes, which fromstored turns back into a default list, so
  // its own columns are not carried over.
  if (!list || list->linecnt() == 0) return out;
  const int32_t n = list->getdisklen(0);
  if (n <= 0) return out;
  // todisk writes through a bare pointer, so the buffer must first have the full length getdisklen
  // gave.
  out.resize(static_cast<size_t>(n));
  list->todisk(out.data(), 0);
  return out;
}

int32_t addrow(lsttype* list, int32_t kind, bool top) {
  int32_t line = 0;
  if (top && list->linecnt() > 0) {
    if (list->insline(1, nullptr, 0, line) != 0) return 0;
  } else if (list->insline(line) != 0) {
    return 0;
  }
  setlong(list, line, 1, kind);
  return line;
}

void set(lsttype* list, int32_t line, short column, fldval& value) {
  if (!list || line < 1) return;
  // Writing column 9 of a seven-column list first adds columns 8 and 9, for the whole list and not
  // just this line.
  grow(list, column);
  list->putcval(line, column, value);
}

void setlong(lsttype* list, int32_t line, short column, int32_t value) {
  fldval v;
  v.setlong(value);
  set(list, line, column, v);
}

void settext(lsttype* list, int32_t line, short column, const std::string& platformText) {
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(platformText.data()),
            static_cast<int32_t>(platformText.size()), 0);
  set(list, line, column, v);
}

void setbinary(lsttype* list, int32_t line, short column, const uchar* bytes, int32_t length) {
  fldval v;
  v.setbinary(kBinary, bytes, length, 0);
  set(list, line, column, v);
}

void setlist(lsttype* list, int32_t line, short column, lsttype* sub) {
  fldval v;
  v.setlist(sub, 1, 0);
  set(list, line, column, v);
}

fldval get(lsttype* list, int32_t line, short column) {
  fldval v;
  if (list && line >= 1 && line <= list->linecnt() && column >= 1 && column <= list->colcnt())
    list->getcval(line, column, kAsStoredType, kAsStoredSubtype, v);
  return v;
}

int32_t getlong(lsttype* list, int32_t line, short column) {
  fldval v = get(list, line, column);
  // A missing cell, an empty one and a stored 0 all read as 0.
  return v.isnull() ? 0 : v.getlong();
}

std::string text(lsttype* list, int32_t line, short column) {
  fldval v = get(list, line, column);
  str255 s;
  if (!v.isnull()) v.getchar(s, 0);
  s.convcset(kCsetPlatform);
  return std::string(s.view());
}

std::vector<uchar> bytes(lsttype* list, int32_t line, short column) {
  fldval v = get(list, line, column);
  std::vector<uchar> out;
  if (v.isnull()) return out;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  // The bytes are copied while v and lock still exist; p must not be used after they go.
  if (p && n > 0) out.assign(p, p + n);
  return out;
}

}  // namespace wire
