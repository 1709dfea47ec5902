#pragma once
// The list field a component builds on (its kind byte's field 3): the
// window's list field with all its own behaviour, whose window messages go
// to the component first (what it passes on comes back to the list), which
// asks the component to draw each line and lets it fix the line height,
// and whose component answers its properties and methods through the
// field's notation.

#include <cstdint>
#include <string>

#include "core/iface/locptype.h"
#include "fields/tqfextcompon.h"
#include "fields/tqfulist.h"

class EXTCompItem;
class crbtype;

class tqfListExtComp : public tqfExtCompOn<tqfUList> {
 public:
  // The field a component's kind byte names in its low six bits.
  static constexpr uint8_t kBuildsOn = 3;

  // The list field of a component field's record (its list columns as a
  // list field's) for component id of item.
  static tqfListExtComp* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc, EXTCompItem* item,
                                 int32_t compid, uint8_t kind, const std::string& library,
                                 const std::string& component);

 protected:
  // The component draws the line when it answers not 0 to 0x220000; else
  // the list draws it.
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;
  // The component's line height is the list's scroll amount down.
  void fixlines(int32_t pixels) override { fixlineheight(pixels); }
  int32_t fixedlines() const override { return lineheight(); }

 private:
  using tqfExtCompOn<tqfUList>::tqfExtCompOn;
};
