#pragma once
// The notation item of one sort field of a running report (item kind 63):
// a member of the report instance's group of sort fields, answering the
// field it sorts on and its four switches. The item keeps the instance by
// its unique number, so that it answers as empty once the report is gone.

#include <cstdint>

#include "engine/notation/attcodes.h"
#include "print/tqirepinstmember.h"

class repinst;

class tqiRepinstsort : public tqiRepinstmember {
 public:
  // The group of sort fields (attribute 532 of a report instance) and the
  // attributes of a sort field: the field and its switches.
  static constexpr short kAttSorts = kAttSortGroup;
  static constexpr short kAttField = kAttDataName;
  static constexpr short kAttFirstSwitch = kAttDescending, kAttLastSwitch = 543;

  // Sort field number of inst under parent at attnum; a null parent is the
  // sort group of a new item of the instance. The caller owns it.
  static tqiRepinstsort* make(repinst* inst, short number, tqitemref* parent, short attnum);
  // The sort field item an item is when its instance is inst and alive;
  // else null.
  static tqiRepinstsort* of(tqitemref* item, const repinst* inst);
  static short* attnum0();

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  short number() const { return mNumber; }

 private:
  tqiRepinstsort(repinst* inst, int32_t unique, short number, tqitemref* parent, short attnum, int32_t* ident);
  short mNumber;
};
