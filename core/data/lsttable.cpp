// lsttable: the line order of a list (sorted under a working message when
// sort fields are given) and fetching through it, skipping lines the search
// rejects.

#include "core/data/lsttable.h"

#include "core/data/cdeftype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/tqtrans.h"
#include "platform/errors.h"

namespace {

// A row counts as one line even while no storage has been made for it and its line count is still
// 0.
int32_t linesof(lsttype* list) { return list->isrow() ? 1 : list->linecnt(); }

}  // namespace

lsttable::lsttable(lsttype* list, handle& srch, stfldtype* sortFields, uchar breakAllowed, short& err) {
  err = 0;
  if (srch) {
    search = srch;
    // Emptying the caller's handle leaves this table as the holder; the destructor disposes of the
    // search.
    srch = handle();
    searchgiven = 1;
  }
  sorted = sortFields != nullptr ? 1 : 0;
  if (!sorted) return;
  if (!list) {
    sorted = 0;
    return;
  }
  count = linesof(list);
  short r = 0;
  if (list->listtyp() == listText) {
    r = kErrListBadArg;
  } else {
    cdeftype def(list, *sortFields);
    if (def.getitemcount() == 0) {
      r = kErrListBadArg;
    } else {
      // Entries are used from 1, so entry 0 needs room too: 3 lines take 16 bytes.
      const int64_t bytes = static_cast<int64_t>(count) * 4 + 4;
      if (!order.alloc(bytes)) {
        r = kErrNoMemory;
      } else {
        // A working message that is already open is reused, and only one opened here is closed
        // here.
        const bool opened = !isworkwind();
        if (opened) workwind(nullptr, breakAllowed, 0, kMsgBuildingTable, nullptr, 0, 0, nullptr);
        r = list->sort(def, reinterpret_cast<int32_t*>(order.data()), breakAllowed);
        if (opened) workclose();
      }
    }
  }
  // After a failure no partial order is kept and fetch walks the lines in list order;
  // kErrListBadArg is not passed on.
  if (r != 0) {
    sorted = 0;
    order.alloc(0);
    if (r != kErrListBadArg) err = r;
  }
}

lsttable::~lsttable() {
  order.alloc(0);
  dmcDisposesearch(search);
}

short lsttable::fetch(lsttype* list, fpmode mode, uchar, int32_t& line) {
  if (!list) return kErrNoMoreLines;
  // Unsorted, the count follows the list as it is now; a sorted table keeps its count from
  // building, since order has no entries beyond it.
  if (!sorted) count = linesof(list);
  if (count <= 0) return kErrNoMoreLines;

  int32_t pos;
  switch (mode) {
    case fpFirst:
      pos = 1;
      break;
    case fpLast:
      pos = count;
      break;
    case fpNext:
      if (position >= count) {
        // With position back at 0, another fpNext starts again at entry 1, while fpPrevious keeps
        // answering 22.
        position = 0;
        return kErrNoMoreLines;
      }
      pos = position + 1;
      break;
    case fpPrevious:
      if (position < 2) {
        position = 0;
        return kErrNoMoreLines;
      }
      pos = position - 1;
      break;
    default:
      return kErrNoMoreLines;
  }
  const bool forward = mode == fpFirst || mode == fpNext;

  for (;;) {
    position = pos;
    const int32_t candidate = sorted ? reinterpret_cast<const int32_t*>(order.data())[pos] : pos;
    if (searchgiven) {
      int16_t r;
      {
        qlist q(list);
        shadowlist shadow(q, candidate, 0);
        r = dmcTestwithsearch(search);
      }
      // Results from 100 up are errors and end the fetch; other nonzero results mean the line is
      // rejected and the walk moves on.
      if (r >= 100) return r;
      if (r != 0) {
        if (forward) {
          if (pos >= count) {
            position = 0;
            return kErrNoMoreLines;
          }
          ++pos;
        } else {
          if (pos < 2) {
            position = 0;
            return kErrNoMoreLines;
          }
          --pos;
        }
        continue;
      }
    }
    // A sorted entry can name a line the list has since lost: entry 5 after a cut to 3 lines
    // answers 22.
    if (candidate >= 1 && candidate <= linesof(list)) {
      line = candidate;
      return 0;
    }
    return kErrNoMoreLines;
  }
}
