// What the two files of the B-tree index (tqindex.cpp, tqindexfind.cpp)
// share: the operation that holds a shared file still while an index is
// read, and the null block pointer.

#pragma once

#include "data/tqindex.h"

inline bool isnullptr(const filptr& p) { return p.segment == 0; }

// An operation of an index. The outermost one given a transaction holds a
// shared file still for its whole length (holdstill); the outermost one
// gives up the file it held still when it ends. ok is false when the file
// could not be held still or the index's header read again (the error is
// then pending in the transaction).
struct indexop {
  explicit indexop(tqindex* index) : ix(index) { ++ix->mOps; }
  indexop(tqindex* index, tqtrans* trans) : ix(index) {
    if (ix->mOps++ == 0) ok = ix->holdstill(trans);
  }
  ~indexop() {
    if (--ix->mOps == 0) ix->mSteady.release();
  }
  indexop(const indexop&) = delete;
  indexop& operator=(const indexop&) = delete;
  tqindex* ix;
  bool ok = true;
};
