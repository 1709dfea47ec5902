#pragma once
// The menus layer standing in for the pop-up menus in tests: it keeps the
// menu asked for and the lines shown, and answers the line a test picks.

#include <cstdint>
#include <vector>

#include "fields/fldhelps.h"

namespace idetest {

class menufake : public fldmenuservice {
 public:
  int32_t popuplines(int32_t resno, HWNDstruct*, const qpoint&, const std::vector<menuline>& shown,
                     bool& opened) override {
    title = resno;
    lines = shown;
    opened = true;
    return pick;
  }
  // The ids of the lines shown enabled or disabled.
  std::vector<int32_t> ids(bool enabled) const {
    std::vector<int32_t> out;
    for (const menuline& l : lines)
      if (l.enabled == enabled) out.push_back(l.id);
    return out;
  }
  int32_t title = 0, pick = 0;
  std::vector<menuline> lines;
};

}  // namespace idetest
