#pragma once
// The notation items of a toolbar instance (item kind 73): an instance
// item that keeps the number it was made with, the position a docking
// area's group found it at by ident, which its ident attribute gives back;
// and of one tool of the instance (kind 74), a member of the instance's
// group of tools, which reads and changes the instance's own copy of its
// class and the tool the instance's group shows.

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;
class toolgroupinst;
struct locptype;

class tqiToolgroupinst : public tqiAppinst {
 public:
  // The item of inst under parent at attribute number attnum, made with
  // number (0 when not found by ident); the caller owns it.
  static tqiToolgroupinst* make(appinst* inst, short number, tqitemref* parent, short attnum);
  // An instance item's numbers and the toolbar instance's own.
  static short* attnum0();

  tqitemref* dup1(int32_t* ident) const override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // Found by number with nothing after it on the path: written by that
  // number, so that reading the name back finds the same member.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  short number() const { return mNumber; }

 private:
  tqiToolgroupinst(appinst* inst, short number, tqitemref* parent, short attnum, int32_t* ident);

  short mNumber;
};

class tqiToolgroupinstobj : public tqitemref {
 public:
  // The item of tool n (0 or less: no tool) of inst under parent (null: a
  // new group of the instance's tools), at attribute number attnum; the
  // caller owns it.
  static tqiToolgroupinstobj* make(const locptype& loc, toolgroupinst* inst, short n, tqitemref* parent,
                                   short attnum);
  static short* attnum0();

  // The instance while it lives as it was when the item was made, else
  // null.
  toolgroupinst* getinst() const;
  short objnumber() const { return mObj; }

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, the same instance and the same tool number.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The instance, for a method of the tool's that stands for an attribute.
  bool hascustomatt(superinst** inst = nullptr, seqpt* where = nullptr, uchar flag = 0) override;
  // The item (0, 19), its group (24); the rest is the instance's answer
  // for the tool (toolgroupinst::objattrib).
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // Found by ident with nothing after it on the path: written as a
  // reference by ident.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

 private:
  tqiToolgroupinstobj(toolgroupinst* inst, short n, tqitemref* parent, short attnum, int32_t* ident);

  toolgroupinst* mInst;
  int32_t mUnique;
  short mObj;
};
