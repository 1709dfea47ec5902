#pragma once
// The notation item of a menu instance (item kind 58): what every instance
// item answers, and the menu's own position, title and enabled state. The
// group of its lines is not reached through notation in this build: asking
// for it says so (8261) rather than answering an empty group.

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;

class tqiMenuinst : public tqiAppinst {
 public:
  tqiMenuinst(appinst* inst, tqitemref* parent, short attnum, int32_t* ident);
  // The item of inst under parent at attribute number attnum; the caller
  // owns it.
  static tqiMenuinst* make(appinst* inst, tqitemref* parent, short attnum);
  // An instance item's numbers and the menu's own.
  static short* attnum0();

  tqitemref* dup1(int32_t* ident) const override;
  // The instance's methods and attributes first; then the menu's position
  // (440, and 25 read), title (400), enabled state (506), whether it is in
  // the bar (450, read) and its group of lines (151, refused); the rest as
  // every instance item answers it.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
};
