#pragma once
// A message to the methods of an instance's levels as the engine's method
// calls send it: the item of a custom attribute (library/tqiappinst.h,
// tqiCustomatt, the one class that derives from it). Kept chains hold
// one and offer it to the levels again and again without resolving its
// name each time.

#include "engine/notation/tqitemref.h"

class fldval;
class superinst;
class valpasstype;
struct walkmark;

class messageitem : public tqitemref {
 public:
  using tqitemref::tqitemref;
  // The request (a, b) offered to the levels from level on, level the one
  // the parent stands for and group its methods' group: true when one took
  // it. A sender that offers the item's message again and again holds mark
  // for it (superinst::sendkept).
  virtual bool offer(superinst* level, short group, short a, short b, valpasstype& vp, fldval& result,
                     walkmark* mark = nullptr) = 0;
};
