#pragma once
// The member of a group of numbered members that a find or walk request
// names: the group of an installed menu's lines and that of a toolbar
// instance's tools find theirs alike.

#include <cstdint>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"

namespace groupmember {

// Numbers asked for from this one on are idents.
inline constexpr int32_t kFirstIdent = 1000;

// The member request b (find by name, find by number, first, next) of
// owner's call names among count members numbered from 1, 0 for none:
// byname(name) finds a name, byident(ident) a number from kFirstIdent up
// (any lower one is a member's number), and after(item) is the number of
// the member an item names, 0 for an item of no member of this group.
// foundbyident says whether the member was found by its ident.
template <class ByName, class ByIdent, class After>
short find(tqitemref& owner, short b, short count, valpasstype& vp, ByName byname, ByIdent byident, After after,
           uchar& foundbyident) {
  using namespace groupops;
  foundbyident = 0;
  fldval v;
  const bool given = owner.getparmval(1, vp, v) && !v.isnull();
  if (b == kOpFindName) {
    str255 name;
    if (given) v.getchar(name, 0);
    return name.empty() ? static_cast<short>(0) : byname(name);
  }
  if (b == kOpFindNumber) {
    const int32_t n = given ? static_cast<int32_t>(v.getlong()) : 0;
    if (n >= kFirstIdent) {
      foundbyident = 1;
      return byident(n);
    }
    return n >= 1 && n <= count ? static_cast<short>(n) : static_cast<short>(0);
  }
  if (b == kOpFirst) return count > 0 ? 1 : 0;
  const short from = given ? after(v.getliveitem()) : static_cast<short>(0);
  return from > 0 && from < count ? static_cast<short>(from + 1) : static_cast<short>(0);
}

}  // namespace groupmember
