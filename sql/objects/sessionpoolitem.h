#pragma once
// The notation item of a session pool: its size read and changed, the
// members lent out counted, and sessions borrowed, with a wait.

#include <string>

#include "engine/notation/tqitemref.h"

class tqSessionpool;
class tqappfile;
class valpasstype;
class fldval;

// Makes a pool from the parameters of a notation call on item (name,
// count, host, user, password and the initialisation method) whose
// members are of the object class or external object named cls, as seen
// from lib. result: the new pool's item (owned), or an empty item; false
// when no pool was made.
bool makepoolfromparms(const std::string& cls, tqappfile* lib, tqitemref* item, valpasstype& vp, fldval& result);

class tqiSessionpool : public tqitemref {
 public:
  // Seen by every thread: counted and sorted once, under ensureCounted's
  // lock, as the first such item is made; then only read.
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
