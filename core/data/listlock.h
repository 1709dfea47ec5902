#pragma once
// List locks. Work that runs for a while on a list (a calculation per line,
// a method of a list held in a cell, a merge) may see the variable or cell
// that holds the list get a new value meanwhile. A lock keeps the list alive
// for as long as somebody works on it: while a list is locked, the value
// that owns it does not free it when it is replaced; the last release looks
// the list up again along the path by which it was found and frees it only
// when it is no longer there.
//
// A lock protects the list object's lifetime only, not its lines or columns.

#include <cstdint>

#include "core/util/fldfnxn.h"
#include "platform/types.h"

class lsttype;
class tqitemref;
struct locptype;

// The shared record of one locked list.
class listlockinfo {
 public:
  static constexpr int16_t kMaxSteps = 20;

  // The record for the list held by a variable. installed is set when the
  // record became the list's lock record; list is the list found, or null.
  listlockinfo(fldfnxn& var, uchar& installed, lsttype*& list);
  // The record for the list reached by an item's path (nested cells). With
  // a location the variable's location is copied into it.
  listlockinfo(tqitemref* item, locptype* loc, uchar forUpdate, uchar skipOwnCell, uchar& installed,
               lsttype*& list);
  // The record for the list reached from a variable along the given steps
  // (column and row per step, outermost at index count, innermost at 1).
  listlockinfo(fldfnxn& var, int16_t steps, const int16_t* cols, const int32_t* rows, locptype* loc,
               uchar forUpdate, uchar& installed, lsttype*& list);
  listlockinfo(const listlockinfo&) = delete;
  listlockinfo& operator=(const listlockinfo&) = delete;
  ~listlockinfo() = default;

  // Releases one holder; answers the holders left (0 when the record was
  // freed, and then the list too when nobody holds it any longer).
  int16_t deccount();

  int16_t count = 0;             // holders attached
  lsttype* list = nullptr;       // the locked list; cleared when it is found still in its place
  int32_t listid = 0;            // its registry number, so that a freed list is never touched
  fldfnxn var;                   // the list variable at the root of the path
  int16_t steps = 0;             // cells walked, 0 to 20
  int16_t stepcols[kMaxSteps + 1] = {};
  int32_t steprows[kMaxSteps + 1] = {};

 private:
  // Walks from the variable's list through the steps (from the outermost
  // inwards); the innermost list, or null when a cell is missing or holds
  // no list. fixRows stores the current line for a step row of 0.
  lsttype* walk(uchar forUpdate, uchar fixRows);
  // Installs this record on the list found when it has none.
  void install(lsttype* found, uchar& installed, lsttype*& list);
};

// One holder of a list lock, held by value.
class listlock {
 public:
  listlock() = default;
  listlock(const listlock&) = delete;
  listlock& operator=(const listlock&) = delete;
  // Releases the lock (the members are left as they were).
  ~listlock();

  // Locks the list a variable holds (after releasing a lock already held);
  // the list, or null when none was found.
  lsttype* set(fldfnxn& var);
  // Locks the list an item's path reaches.
  lsttype* set(tqitemref* item, locptype* loc, uchar forUpdate, uchar skipOwnCell);
  // Locks the list reached from a variable along steps (see listlockinfo).
  lsttype* set(fldfnxn& var, int16_t steps, const int16_t* cols, const int32_t* rows, uchar forUpdate);
  // Releases and empties the lock.
  void set(qniltype);

  lsttype* list = nullptr;       // the locked list
  listlockinfo* info = nullptr;  // its shared lock record

 private:
  lsttype* attach(listlockinfo* made, uchar installed, lsttype* found);
};
