#pragma once
// What the notation items of a running report's members (its sort fields
// and its objects) share: the instance kept by its unique number, so that
// an item outliving the report answers as empty, and the group the member
// belongs to, found among the item's parents or made anew.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class repinst;

class tqiRepinstmember : public tqitemref {
 public:
  // The instance while it is alive, else null.
  repinst* instance() const;
  // The group item groupanum of a new item of the instance.
  static tqitemref* makegroup(repinst* inst, short groupanum);
  // The parent a member found through a group request gets: a copy of the
  // group item among the request's items, else a new group item.
  static tqitemref* memberparent(repinst* inst, short groupanum, valpasstype& vp);

 protected:
  tqiRepinstmember(itemtype kind, repinst* inst, int32_t unique, tqitemref* parent, short attnum, short* table,
                   int32_t* check);
  // The instance's unique number while it is alive, else 0.
  static int32_t uniqueof(repinst* inst);
  // The member's group (24): the group item groupanum among the item's
  // parents, else a new one; can-run (11) answers 1.
  bool group(short groupanum, short b, fldval& result);

  repinst* mInst;
  int32_t mUnique;
};
