#pragma once
// The member items of a class item's groups: a method of a class
// (tqiAppfmtproc, kind 19), an index of a file class (tqiFilefmtindex, kind
// 22), a line of a window class's menu list (tqiWndFmtMenus, kind 51) and a
// report class's sort field slot (tqiRepfmtsort, kind 20). Only what the
// groups need is built here: they know their class and number, answer their
// name (1), number (25) and, methods and indexes, their own value (0),
// copy and compare themselves, and a method its text (490), read and
// replaced, and its group of lines (587), whose members are line items
// (tqiMethodline, kind 81) that read and replace one line's text (444);
// everything else is the item base's.

#include <cstdint>

#include "engine/notation/tqitemref.h"
#include "library/fmtref.h"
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
  // The location of the member's class (and instance).
  bool locp1(locptype& loc, uchar notask) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  const fmtref& fref() const { return mRef; }
  short group() const { return mGroup; }
  short method() const { return mMethod; }
  superinst* inst() const { return mInst; }

 private:
  // The method's name, description, copying, class, order, variable
  // definitions, web-client flag and web-service type
  // (library/tqiappfmtproc.cpp). False when the request is not one of them.
  bool properties(short a, short b, short c, valpasstype& vp, fldval& result);
  // The method's text (490): its lines as text, one a carriage return
  // after the other, read and replaced (the lines built by the script
  // builder). False when the item cannot answer it.
  bool methodtext(short b, valpasstype& vp, fldval& result);
  void gettext(fldval& result);
  bool settext(valpasstype& vp);
  // The group of the method's lines (587): operation b of the group
  // protocol (find by number, first, next, add at the end, remove), the
  // rest the common group handling. False when the item cannot answer it.
  bool methodlines(short b, short c, valpasstype& vp, fldval& result);

  fmtref mRef;
  short mGroup;
  short mMethod;
  superinst* mInst;
  short mField;
};

// Line n (1 to 240) of a method, a member of its method item's group of
// lines: its number (25, and as its name), its group (24) and its text
// (444), read as the method editor shows it and replaced by text parsed
// into a command line. Every request reads the method afresh, so the item
// always shows what its line number holds now.
class tqiMethodline : public tqitemref {
 public:
  tqiMethodline(const fmtref& ref, short g, short n, short line, superinst* inst, short fieldno, tqitemref* parent,
                int32_t* ident);
  // Null parent: the line's group (the method item's attribute 587).
  static tqiMethodline* make(const locptype& loc, const fmtref& ref, short g, short n, short line, superinst* inst,
                             short fieldno, tqitemref* parent);
  // The line item an item names, or null.
  static tqiMethodline* of(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The location of the member's class (and instance).
  bool locp1(locptype& loc, uchar notask) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  const fmtref& fref() const { return mRef; }
  short group() const { return mGroup; }
  short method() const { return mMethod; }
  short line() const { return mLine; }

 private:
  // The line's text (444); false when the item cannot answer it.
  bool linetext(short b, valpasstype& vp, fldval& result);

  fmtref mRef;
  short mGroup;
  short mMethod;
  short mLine;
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
  // The location of the member's class (and instance).
  bool locp1(locptype& loc, uchar notask) override;

  const fmtref& fref() const { return mRef; }
  short number() const { return mNumber; }

 protected:
  // The member of a kind an item names, or null.
  static tqiClassmember* ofkind(tqitemref* item, short kind);

  fmtref mRef;
  short mNumber;
};

// The member of one group, numbered n: made, found and copied alike; each
// kind answers its own name (library/tqiappfmtmember.cpp).
template <short Kind>
class tqiNumberedmember : public tqiClassmember {
 public:
  tqiNumberedmember(const fmtref& ref, short n, tqitemref* parent, int32_t* ident)
      : tqiClassmember(Kind, ref, n, parent, ident) {}
  static tqiNumberedmember* make(const locptype&, const fmtref& ref, short n, tqitemref* parent) {
    return new tqiNumberedmember(ref, n, parent, nullptr);
  }
  static tqiNumberedmember* of(tqitemref* item) { return static_cast<tqiNumberedmember*>(ofkind(item, Kind)); }
  // The member of this kind and of class ref that an item names, or null.
  static tqiNumberedmember* of(tqitemref* item, const fmtref& ref) {
    tqiNumberedmember* m = of(item);
    return m != nullptr && m->mRef.app == ref.app && m->mRef.cls == ref.cls ? m : nullptr;
  }

  tqitemref* dup1(int32_t* ident) const override {
    auto* copy = new tqiNumberedmember(mRef, mNumber, nullptr, ident);
    copyflags(copy);
    return copy;
  }
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
};

// Index n of a file class.
using tqiFilefmtindex = tqiNumberedmember<tqitemref::kFilefmtindexItem>;
// Line n of a window class's menu list: its name is the menu class's.
using tqiWndFmtMenus = tqiNumberedmember<tqitemref::kWndFmtMenusItem>;
// Sort field slot n (1 to 9) of a report class.
using tqiRepfmtsort = tqiNumberedmember<tqitemref::kRepfmtsortItem>;

template <>
bool tqiFilefmtindex::value1(short a, short b, short c, valpasstype& vp, fldval& result);
template <>
bool tqiWndFmtMenus::value1(short a, short b, short c, valpasstype& vp, fldval& result);
template <>
bool tqiRepfmtsort::value1(short a, short b, short c, valpasstype& vp, fldval& result);
