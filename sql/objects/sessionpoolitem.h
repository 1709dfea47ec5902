#pragma once
// The notation item of a session pool: its size read and changed, the
// members lent out counted, and sessions borrowed, with a wait.

#include "engine/notation/tqitemref.h"

class tqSessionpool;

class tqiSessionpool : public tqitemref {
 public:
  static short attnum0[];
  tqiSessionpool(tqSessionpool* pool, tqitemref* parent, short anum, int32_t* check);
  static tqiSessionpool* make(tqSessionpool* pool, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  // The pool, while it is still open; else null.
  tqSessionpool* pool() const;

 private:
  tqSessionpool* mPool;
};
