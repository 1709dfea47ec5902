#pragma once
// The parameters of a call after its first n, passed on to a method that
// the call hands over to (the open methods of classes and the groups of
// open instances pass on an instance's construction parameters this way).
// A file of its own so that every such call copies them the same way.

#include <cstdint>
#include <vector>

#include "core/data/parmitems.h"
#include "engine/notation/valpass.h"
#include "platform/types.h"

struct restparms {
  std::vector<uchar> list;          // a copy of the tokenised list less its first n items
  fldval* const* values = nullptr;  // or the values that follow in an array of values
  // As a call record gives it: the list's length, minus the number of
  // values, or kEmptyList when nothing follows.
  int32_t length = valpasstype::kEmptyList;

  restparms(const valpasstype& vp, short n) {
    if (vp.parmlen > 0) {
      parmlistafter(static_cast<const uchar*>(vp.parms), vp.parmlen, n, list);
      length = list.empty() ? valpasstype::kEmptyList : static_cast<int32_t>(list.size());
    } else if (vp.parmlen < 0 && vp.parmlen != valpasstype::kEmptyList) {
      int32_t count = 0;
      fldval* const* all = vp.parmarray(count);
      if (all != nullptr && count > n) {
        values = all + n;
        length = -(count - n);
      }
    }
  }
  // The parameters for a call record (null when nothing follows).
  void* parms() { return length > 0 ? static_cast<void*>(list.data()) : const_cast<fldval**>(values); }
  // The tokenised list only, with its length (null and 0 without one).
  uchar* tokenised(int32_t& len) {
    len = length > 0 ? length : 0;
    return len ? list.data() : nullptr;
  }
};
