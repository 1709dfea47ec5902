#pragma once
// The member items of a class item's groups: a method of a class
// (tqiAppfmtproc, kind 19), an index of a file class (tqiFilefmtindex, kind
// 22), a line of a window class's menu list (tqiWndFmtMenus, kind 51) and a
// report class's sort field slot (tqiRepfmtsort, kind 20). Only what the
// groups need is built here: they know their class and number, answer their
// name (1) and number (25), copy and compare themselves; everything else is
// the item base's.

#include <cstdint>

#include "core/iface/fmtref.h"
#include "core/iface/tqitemref.h"
#include "platform/types.h"

class superinst;

class tqiAppfmtproc : public tqitemref {
 public:
  // Method n of method group g of a class (or, with inst, of the instance's
  // field fieldno), under parent.
  tqiAppfmtproc(const fmtref& ref, short g, short n, tqitemref* parent, superinst* inst, short fieldno,
                int32_t* ident);
  static tqiAppfmtproc* make(const locptype& loc, const fmtref& ref, short g, short n, tqitemref* parent,
                             superinst* inst, short fieldno);
  // The method item an item names, or null.
  static tqiAppfmtproc* of(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  const fmtref& fref() const { return mRef; }
  short group() const { return mGroup; }
  short method() const { return mMethod; }
  superinst* inst() const { return mInst; }

 private:
  fmtref mRef;
  short mGroup;
  short mMethod;
  superinst* mInst;
  short mField;
};

// A numbered member of a class's group: an index of a file class, a line of
// a window class's menu list, a sort field slot of a report class.
class tqiClassmember : public tqitemref {
 public:
  tqiClassmember(short kind, const fmtref& ref, short n, tqitemref* parent, int32_t* ident);
  // Same kind, class and number.
  bool isequal(const locptype& loc, tqitemref* other) override;

  const fmtref& fref() const { return mRef; }
  short number() const { return mNumber; }

 protected:
  // The member of a kind an item names, or null.
  static tqiClassmember* ofkind(tqitemref* item, short kind);

  fmtref mRef;
  short mNumber;
};

class tqiFilefmtindex : public tqiClassmember {
 public:
  // Index n of a file class, under parent.
  tqiFilefmtindex(const fmtref& ref, short n, tqitemref* parent, int32_t* ident);
  static tqiFilefmtindex* make(const locptype& loc, const fmtref& ref, short n, tqitemref* parent);
  static tqiFilefmtindex* of(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
};

// Line n of a window class's menu list: its name is the menu class's.
class tqiWndFmtMenus : public tqiClassmember {
 public:
  tqiWndFmtMenus(const fmtref& ref, short n, tqitemref* parent, int32_t* ident);
  static tqiWndFmtMenus* make(const locptype& loc, const fmtref& ref, short n, tqitemref* parent);
  static tqiWndFmtMenus* of(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
};

// Sort field slot n (1 to 9) of a report class.
class tqiRepfmtsort : public tqiClassmember {
 public:
  tqiRepfmtsort(const fmtref& ref, short n, tqitemref* parent, int32_t* ident);
  static tqiRepfmtsort* make(const locptype& loc, const fmtref& ref, short n, tqitemref* parent);
  static tqiRepfmtsort* of(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
};
