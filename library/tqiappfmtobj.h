#pragma once
// The class object item tqiAppfmtobj: one object inside a stored class (a
// line of a search class, a column of a schema class, a field or background
// object of a window or report class, a line of a menu class, a control of
// a toolbar class), reached without an open instance. The item keeps its
// class reference, the object's number when it was last found and the
// object's ident, and finds the number again from the ident before each
// use, so that it follows its object while objects are inserted or deleted
// before it. Its identity, group and number are its own; the object's
// properties are the class format's (library/classobjs.h).

#include <cstdint>
#include <memory>

#include "engine/notation/tqitemref.h"
#include "library/fmtref.h"
#include "platform/types.h"

using fmtty = short;

class tqiAppfmtobj : public tqitemref {
 public:
  // Object n of a class of a type under parent (which the item then owns),
  // at attribute number anum; back marks a background object.
  tqiAppfmtobj(const fmtref& ref, fmtty type, short n, uchar back, tqitemref* parent, short anum, int32_t* check);
  ~tqiAppfmtobj() override;

  // Object n of a class; a null parent is first replaced by the class's
  // objects group (its background objects group with back set), made by
  // makegroup.
  static tqiAppfmtobj* make(const locptype& loc, const fmtref& ref, fmtty type, short n, uchar back,
                            tqitemref* parent, short anum);
  // The group an object of the class belongs to: the class item's
  // attribute item 151, or 152 for a background object; null when the
  // class item cannot be made.
  static tqitemref* makegroup(const locptype& loc, const fmtref& ref, fmtty type, uchar back);
  // The item kind of the objects of a class type.
  static short kindof(fmtty type);
  // The object item of class ref that an item names, or null.
  static tqiAppfmtobj* of(tqitemref* item, const fmtref& ref);

  // The object's number now, found again from its ident (the item keeps
  // it); 0 when the object or its class is gone.
  short getfldno();
  // Set on an object found by a number that the objects group takes as
  // its number rather than its ident: it is then shown and written by
  // number.
  void setnumbered(uchar on) { mNumbered = on; }
  uchar numbered() const { return mNumbered; }
  int32_t objident() const { return mIdent; }
  uchar isback() const { return mBack; }
  const fmtref& fref() const { return mRef; }
  fmtty fmttype() const { return mType; }

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, class and object ident, whatever the parents.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The location of the object's class.
  bool locp1(locptype& loc, uchar notask) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // A component object of a class answers its component's properties by
  // name (through the class's objects).
  bool hascustomatt(superinst** inst = nullptr, seqpt* where = nullptr, uchar flag = 0) override;
  bool componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  // What the class's format keeps for the object while the item lives (a
  // component object: the component it is bound to); null until it keeps
  // something. A copy of the item keeps nothing.
  struct kept {
    virtual ~kept() = default;
  };
  std::unique_ptr<kept>& keeps() { return mKept; }

 private:
  bool iswindowlike() const;

  fmtty mType;
  fmtref mRef;
  short mNumber;
  uchar mBack;
  uchar mNumbered = 0;
  int32_t mIdent = 0;
  std::unique_ptr<kept> mKept;
};
