#pragma once
// A fetch's buffered rows handed to the fetch list as one block of typed
// columns (whole numbers, floating numbers, texts), for the modules whose
// rows wait in their output parameters' buffers after each fetch.

#include <cstdint>
#include <cstring>
#include <vector>

#include "sdk/damsta.h"
#include "sdk/zemrasdk.h"

namespace damblock {

// The list types a block column must meet to hold what the statement base
// would store for it: the buffer's own type and subtype.
inline constexpr int32_t kAnyListType = -1;  // getColType leaves this for a column the list lacks

class rawrows {
 public:
  // Whether the rows of st's next fetches can go to list as a block: result
  // rows (not a catalogue) that become new lines, the values as read (asRead:
  // no trailing spaces stripped, no characters mapped), every output column
  // a whole number, a floating number or a text in a buffer, of the type the
  // list's column has. Reads the list's column types.
  bool ready(tqfDAMStatementObj& st, EXTqlist* list, bool asRead) {
    mKinds.clear();
    if (!list || !asRead || st.getListMode() != 0) return false;
    if (st.fetchIsRow() && list->rowCnt() >= 1) return false;
    const int16_t cols = st.outputs.count();
    if (cols < 1 || list->colCnt() < cols) return false;
    for (int16_t c = 1; c <= cols; ++c) {
      const DAMParam* p = st.outputs.getParam(c);
      int32_t type = kAnyListType;
      int16_t sub = 0;
      list->getColType(c, type, sub);
      const uint8_t kind = kindOf(*p);
      if (!kind || type != p->bufferType || sub != p->bufferSubtype) return fail();
      mKinds.push_back(kind);
    }
    mColumns.assign(static_cast<size_t>(cols), EXTlistColumn{});
    mStarts.resize(static_cast<size_t>(cols));
    mLengths.resize(static_cast<size_t>(cols));
    return true;
  }

  // Appends buffered rows 1 to n to list as new last lines and answers how
  // many it took (fewer when the list is full); -1, taking none, when a
  // value among them is null (the base stores a null of the buffer's type,
  // the block a null of none).
  int32_t append(tqfDAMStatementObj& st, EXTqlist* list, int32_t n) {
    const auto cols = static_cast<int16_t>(mKinds.size());
    for (int16_t c = 1; c <= cols; ++c) {
      DAMParam* p = st.outputs.getParam(c);
      const int32_t* len = p->getParamLenBuffer();
      if (!len) return -1;
      for (int32_t r = 0; r < n; ++r)
        if (len[r] < 0) return -1;
      const auto k = static_cast<size_t>(c - 1);
      EXTlistColumn& out = mColumns[k];
      out = EXTlistColumn{};
      out.kind = mKinds[k];
      out.values = p->getParamBuffer();
      if (out.kind != EXTlistColumn::kText) continue;
      mStarts[k].resize(static_cast<size_t>(n));
      mLengths[k].resize(static_cast<size_t>(n));
      for (int32_t r = 0; r < n; ++r) {
        mStarts[k][static_cast<size_t>(r)] = static_cast<uint32_t>(r) * static_cast<uint32_t>(p->bufferLength);
        mLengths[k][static_cast<size_t>(r)] = static_cast<uint32_t>(len[r]);
      }
      out.starts = mStarts[k].data();
      out.lengths = mLengths[k].data();
    }
    const int32_t taken = list->appendColumns(mColumns.data(), cols, n);
    return taken < 0 ? 0 : taken;
  }

 private:
  // The block column kind of a buffer, 0 for one that cannot go as one: an
  // integer or floating number laid out as the block's arrays are, a text.
  static uint8_t kindOf(const DAMParam& p) {
    if (p.bindType == kBindNoBuffer || p.sendType == kSendConvert || p.chunked() || !p.getParamBuffer()) return 0;
    switch (p.ctype) {
      case kCLong:
      case kCULong:
        return p.bufferLength == 4 && p.bufferType == kExtTypeInteger && p.bufferSubtype == 0 ? EXTlistColumn::kInt : 0;
      case kCDouble:
        return p.bufferLength == 8 && p.bufferType == kExtTypeNumber && p.bufferSubtype == kFloatingDecimals
                   ? EXTlistColumn::kNumber
                   : 0;
      case kCChar:
        return p.bufferType == kExtTypeCharacter && p.bufferSubtype == 0 ? EXTlistColumn::kText : 0;
      default:
        return 0;
    }
  }
  bool fail() {
    mKinds.clear();
    return false;
  }

  std::vector<uint8_t> mKinds;
  std::vector<EXTlistColumn> mColumns;
  std::vector<std::vector<uint32_t>> mStarts, mLengths;
};

// The fetch of want rows a module whose dFetch buffers rows gives when they
// can go as blocks: its fetches one after another, each one's rows appended
// at once, while a whole batch is still wanted. A batch that cannot go (a
// null among it) is left buffered for the base to add, as are the fetches
// when the rows cannot go as blocks at all.
inline int32_t fetchRows(tqfDAMStatementObj& st, rawrows& raw, bool asRead, int32_t want, int32_t& placed) {
  placed = 0;
  EXTqlist* list = st.getFetchList();
  if (want < st.batchRows || !raw.ready(st, list, asRead)) return st.tqfDAMStatementObj::dFetchRows(want, placed);
  while (want - placed >= st.batchRows) {
    const int32_t r = st.dFetch();
    if (r != kFetchOk) return r;
    const int32_t n = st.bufferedRows;
    const int32_t taken = n > 0 ? raw.append(st, list, n) : 0;
    if (taken < 0) return kFetchOk;  // the base adds this batch's rows
    placed += taken;
    if (taken < n) return st.bufferedRows = 0, kFetchError;  // the list is full
  }
  st.bufferedRows = 0;
  return kFetchPlaced;
}

}  // namespace damblock
