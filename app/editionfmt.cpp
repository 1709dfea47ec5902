// The edition table's class record: its list of one line per edition
// record (type, subscriber flag, field reference, item block), read and
// written a line at a time, and saved back into the library.

#include "app/editionfmt.h"

#include <cassert>
#include <cstring>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "platform/errors.h"

namespace {

constexpr int32_t kResTableName = 24004;
constexpr short kColType = 1, kColSubscriber = 2, kColField = 3, kColItems = 4, kColumns = 4;
// An item's head: its type byte and its 4-byte big-endian length.
constexpr std::size_t kItemHead = 5;

uint32_t readbe32(const uchar* p) {
  // Widened before the shift: as an int, a first byte of 128 or more would reach the sign bit.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void putbe32(std::vector<uchar>& out, uint32_t v) {
  // The cast keeps the low byte of each shift, so 258 goes out as 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uchar>(v >> shift));
}

// Where the item of a type starts in a block and how long its data is;
// false when the block holds none (a length running past the end ends
// the walk).
bool finditem(const std::vector<uchar>& block, editemtype type, std::size_t& at, std::size_t& length) {
  std::size_t p = 0;
  while (p + kItemHead <= block.size()) {
    const std::size_t n = readbe32(block.data() + p + 1);
    // Compared with the bytes left, which the loop test keeps from going below zero, so a huge
    // length cannot wrap a sum.
    if (n > block.size() - p - kItemHead) return false;
    if (block[p] == type) {
      at = p;
      length = n;
      return true;
    }
    // Steps over head and data: an item with 2 data bytes at 0 puts the next head at 7.
    p += kItemHead + n;
  }
  return false;
}

bool makecolumns(lsttype* list) {
  const ffttype types[kColumns] = {kInteger, kInteger, fftCalculation, kBinary};
  for (short c = 1; c <= kColumns; c++) {
    finfotype type;
    type.type = types[c - 1];
    // The kCol constants address columns by position, so any other number from addcol is a
    // failure.
    if (list->addcol(c, type, nullptr) != c) return false;
  }
  return list->setlinemax(kEditionTableLines) == 0;
}

}  // namespace

str255 editiontablename() {
  str255 name;
  rstr(kResTableName, name);
  return name;
}

editionfmt::editionfmt(const fmtref& ref, short* err) : mRef(ref) {
  *err = 1;
  tqappfileStd* lib = tqappfileStd::openstore(ref.app);
  if (!lib || lib->load(ref.cls, mRow, 0) != 0 || !mRow) return;
  // Set before the checks below, so the destructor unloads the class even when they leave err at
  // 1.
  mLoaded = true;
  fldval* v = nullptr;
  mRow->getfvalp(kFmtColFields, v, 1);
  if (!v) return;
  mList = v->getlist(0, 0, 0);
  if (!mList) return;
  if (mList->colcnt() < kColumns) {
    mList->clear(listVariable);
    if (!makecolumns(mList)) return;
  }
  *err = 0;
}

editionfmt::~editionfmt() {
  if (mLoaded)
    if (tqappfileStd* lib = tqappfileStd::openstore(mRef.app)) lib->unload(mRef.cls);
}

int32_t editionfmt::count() const { return mList ? mList->linecnt() : 0; }

void editionfmt::setnum(int32_t n) {
  // Cleared first, so a refused number leaves no line current instead of the previous one.
  mLine = 0;
  if (!mList || n < 1 || n > kEditionTableLines) return;
  if (mList->linecnt() < n && mList->lstexp(n, 0) != 0) merror();
  mLine = n;
}

bool editionfmt::next() {
  if (!mList || mLine >= mList->linecnt()) {
    mLine = 0;
    return false;
  }
  ++mLine;
  return true;
}

bool editionfmt::getinfo(const locptype& loc, uchar& type, uchar& subscriber, fldfnxn& field) {
  if (!mList || mLine < 1) return false;
  fldval v;
  mList->getcval(mLine, kColType, kInteger, 0, v);
  type = static_cast<uchar>(v.getlong());
  mList->getcval(mLine, kColSubscriber, kInteger, 0, v);
  subscriber = v.getlong() != 0 ? 1 : 0;
  fldval* ref = nullptr;
  mList->getcvalp(mLine, kColField, ref, 0);
  if (ref)
    ref->getfnxn(loc, field);
  else
    field.set1(qnil);
  return true;
}

void editionfmt::setinfo(uchar type, uchar subscriber, fldfnxn& field) {
  if (!mList || mLine < 1) return;
  fldval v;
  v.setlong(type);
  mList->putcval(mLine, kColType, v);
  v.setlong(subscriber ? 1 : 0);
  mList->putcval(mLine, kColSubscriber, v);
  fldval ref;
  ref.setfnxn(field.loc, field);
  mList->putcval(mLine, kColField, ref);
  changed();
}

std::vector<uchar> editionfmt::block() {
  // The callers have already checked that there is a list and a current line.
  fldval* v = nullptr;
  mList->getcvalp(mLine, kColItems, v, 0);
  return appfmt::binaryof(v);
}

void editionfmt::setblock(const std::vector<uchar>& bytes) {
  fldval v;
  v.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  mList->putcval(mLine, kColItems, v);
  changed();
}

bool editionfmt::getitem(editemtype type, std::vector<uchar>& data) {
  data.clear();
  if (!mList || mLine < 1) return false;
  const std::vector<uchar> items = block();
  std::size_t at = 0, length = 0;
  if (!finditem(items, type, at, length)) return false;
  data.assign(items.begin() + static_cast<std::ptrdiff_t>(at + kItemHead),
              items.begin() + static_cast<std::ptrdiff_t>(at + kItemHead + length));
  return true;
}

void editionfmt::setitem(editemtype type, const uchar* data, int32_t length) {
  if (!mList || mLine < 1 || length < 0) return;
  std::vector<uchar> items = block();
  std::size_t at = 0, old = 0;
  // The old item goes first, as finditem stops at the first match and would keep returning it.
  // Replacing a 2-byte name ahead of a 1-byte flag by a 1-byte name takes the block from 13 bytes
  // to 6, then 12, with the flag now in front.
  if (finditem(items, type, at, old))
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at),
                items.begin() + static_cast<std::ptrdiff_t>(at + kItemHead + old));
  items.push_back(type);
  putbe32(items, static_cast<uint32_t>(length));
  // A zero length still leaves the head in the block, so getitem then returns true with empty
  // data.
  if (length > 0) items.insert(items.end(), data, data + length);
  setblock(items);
}

void editionfmt::clearformat() {
  mLine = 0;
  if (!mList) return;
  mList->delalllines();
  changed();
}

void editionfmt::changed() {
  // A list is only ever taken from a loaded row, so callers that checked mList have a row too.
  assert(mRow);
  mRow->setalt(kFmtColFields);
  if (tqappfileStd* lib = tqappfileStd::openstore(mRef.app)) lib->setaltered(mRef.cls, 1);
}

short editionfmt::save() {
  tqappfileStd* lib = tqappfileStd::openstore(mRef.app);
  // Nothing is saved here: 1 also stands for a store that did not open or a class that was not
  // loaded.
  if (!lib || !mRow) return 1;
  return lib->save(mRef.cls, nullptr);
}
