#pragma once
// The attributes of a file class's index item (tqiFilefmtindex, kind 22:
// name, description, uniqueness, the field and flag of its first part, its
// group of parts) and the part items of that group (tqiFilefmtpart, kind
// 23: one indexed field in order, with its flag and length). Every change
// is saved into the class at once; an item whose class or index has gone
// answers as the item base does.

#include <cstdint>

#include "engine/notation/tqitemref.h"
#include "library/fmtref.h"

class filefmt;

// Attribute a of index n of class ref for the index item item; false when
// the index item base is to answer.
bool fileindexattrib(tqitemref& item, const fmtref& ref, short n, short a, short b, short c, valpasstype& vp,
                     fldval& result);
// The index item's attribute table.
short* fileindextable();

class tqiFilefmtpart : public tqitemref {
 public:
  tqiFilefmtpart(const fmtref& ref, short index, short part, tqitemref* parent, short anum, int32_t* ident);
  // Part part of index index of class ref under parent (null: under the
  // parts group of a new index item).
  static tqiFilefmtpart* make(const locptype& loc, const fmtref& ref, short index, short part, tqitemref* parent,
                              short anum);
  // The parts group of an index: a new index item's attribute item 592.
  static tqitemref* makegroup(const locptype& loc, const fmtref& ref, short index);
  // The part item an item names, or null.
  static tqiFilefmtpart* itemof(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, class, index and part.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // The part's index (595) is the index item.
  tqitemref* makeattitem1(const locptype& loc, short anum) override;
  // Made as an attribute: its attribute; else the part's number.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  const fmtref& fref() const { return mRef; }
  short index() const { return mIndex; }
  short part() const { return mPart; }

 private:
  fmtref mRef;
  short mIndex;
  short mPart;
};
