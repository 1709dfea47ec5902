#pragma once
// The drop list a component builds on (its kind byte's field 7): the
// window's drop list with all its own behaviour, whose window messages go
// to the component first, which asks the component to paint the closed
// list's line and to draw the lines of its open list, and lets it fix the
// open list's line height.

#include <cstdint>
#include <string>

#include "core/iface/locptype.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfextcompon.h"

class EXTCompItem;
class crbtype;

class tqfDropListExtComp : public tqfExtCompOn<tqfUDroplist> {
 public:
  // The field a component's kind byte names in its low six bits.
  static constexpr uint8_t kBuildsOn = 7;

  // The drop list of a component field's record (its drop list columns)
  // for component id of item.
  static tqfDropListExtComp* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                                     EXTCompItem* item, int32_t compid, uint8_t kind, const std::string& library,
                                     const std::string& component);

  // The component paints the closed line when it answers not 0 to
  // 0x280000 (selected and current both set when it shows focused), and
  // the open list's lines when it answers 0x220000; else the drop list
  // does.
  void paintContents(HWNDstruct* hwnd, WNDpaintStruct* ps, qrect* textArea) override;
  bool drawopenline(HDCstruct* dc, const qrect& r, int32_t line, bool hilite, bool current) override;
  int32_t openlineheight() const override { return mLineHeight; }

 protected:
  void fixlines(int32_t pixels) override { mLineHeight = pixels > 0 ? pixels : 0; }
  int32_t fixedlines() const override { return mLineHeight; }

 private:
  using tqfExtCompOn<tqfUDroplist>::tqfExtCompOn;
  int32_t mLineHeight = 0;
};
