#pragma once
// Sort tables: a sorted view of the line numbers of a list, optionally
// limited by a search calculation, walked one line at a time with fetch.
// The list's lines do not move.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

class lsttype;
class stfldtype;

// Fetch modes.
using fpmode = short;
inline constexpr fpmode fpFirst = 0;
inline constexpr fpmode fpLast = 1;
inline constexpr fpmode fpNext = 2;
inline constexpr fpmode fpPrevious = 3;

// The answer of fetch when there is no (further) line.
inline constexpr short kErrNoMoreLines = 22;
// The working message shown while a sort table is built.
inline constexpr int32_t kMsgBuildingTable = 9101;

class lsttable {
 public:
  // Builds a table over a list. A non-empty search is taken over (the table
  // frees it); with sort fields the table holds the lines in their order.
  // err: 0, or an error of sorting (1109 no memory, 3 broken off); sort
  // fields that cannot order the list leave the table unsorted without
  // error.
  lsttable(lsttype* list, handle& search, stfldtype* sortFields, uchar breakAllowed, short& err);
  lsttable(const lsttable&) = delete;
  lsttable& operator=(const lsttable&) = delete;
  ~lsttable();

  // The next line in table order (mode fpFirst, fpLast, fpNext, fpPrevious);
  // 0 with the line, 22 when there is none, or an error of the search. The
  // flag has no effect.
  short fetch(lsttype* list, fpmode mode, uchar flag, int32_t& line);

  bool hassearch() const { return searchgiven != 0; }
  bool issorted() const { return sorted != 0; }
  int32_t getcount() const { return count; }
  int32_t getposition() const { return position; }

 private:
  uchar searchgiven = 0;  // a search calculation was supplied
  uchar sorted = 0;       // order holds a sorted order of line numbers
  handle search;          // the compiled search (owned)
  handle order;           // 32-bit line numbers, entries 1..count
  int32_t count = 0;      // entries (the list's line count, 1 for a row)
  int32_t position = 0;   // last fetched entry; 0 before the first and after the end
};
