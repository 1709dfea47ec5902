#pragma once
// The class item's questions of a held SQL class's header (its own
// attributes), answered by the class record's headattrib: an assignment is
// saved at once, as every change the item makes to a class is, and one the
// library cannot keep answers 0.

#include "core/value/fldval.h"
#include "engine/notation/attops.h"
#include "engine/notation/valpass.h"
#include "library/fmtref.h"

template <class Record>
bool answerheldhead(const fmtref& cls, short a, short b, short c, valpasstype& vp, fldval& result) {
  short err = 0;
  Record fmt(cls, &err);
  // 1: no such class, or not of the record's kind; a record that opened
  // with a later error still answers.
  if (err == 1) return false;
  if (!fmt.headattrib(vp.item, a, b, c, vp, result)) return false;
  if (b == kOpAssign && result.getlong() != 0 && fmt.save(1) != 0) result.setlong(0);
  return true;
}
