#pragma once
// The items of one slot (tqiDataslot, kind 31: the records of one file
// class kept in a data file) and of one segment (tqiDatasegment, kind 32:
// one of the files that make up a data file), the members of a data file
// item's groups of slots (183) and segments (184). Each keeps the channel
// and its number only, and checks before every use that the channel is
// still open, so an item held after its data file closed answers as the
// item base does: none, empty or 0.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class tqchan;
class tqiDatafile;

class tqiDataslot : public tqitemref {
 public:
  tqiDataslot(tqchan* chan, int32_t slot, tqitemref* parent, short anum, int32_t* ident);
  // Slot n of the channel's data file under parent (null: under the slots
  // group of a new data file item).
  static tqiDataslot* make(const locptype& loc, tqchan* chan, int32_t slot, tqitemref* parent, short anum);
  // The slot item an item names, or null.
  static tqiDataslot* itemof(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, channel and slot.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  // The channel while its data file is open, else null.
  tqchan* channel() const;
  int32_t slot() const { return mSlot; }

 private:
  // The unique-lock flag (196): read, can-assign, assign.
  bool uniquelock(short b, valpasstype& vp, fldval& result);
  // The slot's record definition as a file class in binary form (195).
  void definition(const locptype& loc, fldval& result);

  tqchan* mChan;
  int32_t mSlot;
};

class tqiDatasegment : public tqitemref {
 public:
  tqiDatasegment(tqchan* chan, short segment, tqitemref* parent, short anum, int32_t* ident);
  // Segment n of the channel's data file under parent (null: under the
  // segments group of a new data file item).
  static tqiDatasegment* make(const locptype& loc, tqchan* chan, short segment, tqitemref* parent, short anum);
  // The segment item an item names, or null.
  static tqiDatasegment* itemof(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // Made as an attribute: its attribute; else the segment's number.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  tqchan* channel() const;
  short segment() const { return mSegment; }

 private:
  // The segment's size (180): read, can-assign, assign (grows it).
  bool size(short b, valpasstype& vp, fldval& result);

  tqchan* mChan;
  short mSegment;
};

// The segment's size in blocks of the data manager, and whether it exists
// (a size above 0); 0 when the channel is closed.
int32_t dfsegmentblocks(tqchan* chan, short segment);
