#pragma once
// The toolbar docking area item tqiToolbar (item kind 39): one docking
// area of the program window (1 to 5; areas 1 to 4 are the bars that can
// be shown and hidden), made by the preferences item's group of docking
// areas (attribute 653). A file of its own because the item stands for a
// place the toolbar manager keeps, not an object of the notation core.
//
// The docking bars are the toolbar manager's, reached through the menu
// layer's toolbar service: while there is no manager every area is without
// a bar and the item gives the answers of an area without one.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class tqiToolbar : public tqitemref {
 public:
  static constexpr short kFirstArea = 1;
  static constexpr short kLastArea = 5;
  // The docking area group of the preferences item.
  static constexpr short kGroupAnum = 653;

  // Filled once, by the first thread to make such an item (a function-local
  // static; the others wait for it), then only read.
  static short attnum0[];

  tqiToolbar(short area, tqitemref* parent, short anum, int32_t* check);
  // The item of an area under parent (null: under a new docking area
  // group item).
  static tqiToolbar* make(const locptype& loc, short area, tqitemref* parent, short anum);
  // A new preferences item's attribute item 653.
  static tqitemref* makegroup(const locptype& loc);

  tqitemref* dup1(int32_t* check) const override;
  // Same kind and same area, whatever the parents.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  short area() const { return mArea; }

 private:
  // Attribute 211: the toolbar instances docked in the area (with the
  // root's toolbar groups, whose lookups it shares).
  bool dockedgroup(short a, short b, short c, valpasstype& vp, fldval& result);

  short mArea;
};
