#pragma once
// The group item a member found through a group of an instance item (its
// menu lines, its tools) takes as its parent.

#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"

// A copy of the group item on the call's path (the nearest with the
// group's attribute number a), else a new attribute item a of a copy of
// owner; the caller owns it.
inline tqitemref* callgroupitem(tqitemref& owner, short a, valpasstype& vp) {
  tqitemref* const asked = vp.item ? vp.item->findparent(a, a) : nullptr;
  if (asked) return asked->dup(nullptr);
  const locptype none;
  return owner.dup(nullptr)->makeattitem(vp.location ? *vp.location : none, a, 0);
}
