#pragma once
// The notation item of a toolbar instance (item kind 73): an instance item
// that keeps the number it was made with, the position a docking area's
// group found it at by ident, which its ident attribute gives back.

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;

class tqiToolgroupinst : public tqiAppinst {
 public:
  // The item of inst under parent at attribute number attnum, made with
  // number (0 when not found by ident); the caller owns it.
  static tqiToolgroupinst* make(appinst* inst, short number, tqitemref* parent, short attnum);

  tqitemref* dup1(int32_t* ident) const override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  short number() const { return mNumber; }

 private:
  tqiToolgroupinst(appinst* inst, short number, tqitemref* parent, short attnum, int32_t* ident);

  short mNumber;
};
