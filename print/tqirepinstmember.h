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
  // The member item an item is when it is of class T and its instance is
  // inst and alive; else null.
  template <class T>
  static T* memberof(tqitemref* item, const repinst* inst) {
    auto* m = dynamic_cast<T*>(item);
    return m != nullptr && m->instance() != nullptr && m->instance() == inst ? m : nullptr;
  }
  // The parent a new member of inst gets: the one given, else (while the
  // instance is alive) its group groupanum; unique receives the
  // instance's unique number.
  static tqitemref* parentfor(repinst* inst, tqitemref* parent, short groupanum, int32_t& unique);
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
