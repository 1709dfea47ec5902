#pragma once
// The pop-up list of values the property inspector's current line opens
// under its value: at most ten entries at a time (a scroll bar for more),
// the current value's entry current; a click or Return assigns an entry,
// Escape closes it with the value as it was.

#include <cstdint>

#include "fields/tqflistfield.h"
#include "ide/proppopups.h"

class propCurrentLine;
class tqfPropertyList;
class propPopupList;

// The pop-up's list field.
class tqfEnumList : public tqfListField {
 public:
  tqfEnumList(FLDcreateStruct* create, propPopupList* popup);
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  propPopupList* mPopup;
};

class propPopupList : public popupProp {
 public:
  static constexpr int32_t kMostVisible = 10;
  // Opens under anchor (screen coordinates) on the current line's value
  // list, entry current (from 0; -1 none) current.
  propPopupList(propCurrentLine* line, const qrect& anchor, int32_t current);
  ~propPopupList() override;
  // Entry n (from 0) chosen; -1: closed without a choice.
  void choose(int32_t n);
  tqfEnumList* listfield() const { return mListField; }
  int32_t visible() const { return mVisible; }
  // The line it serves (null once it went).
  propCurrentLine* line() const { return mLine; }
  void forgetline() { mLine = nullptr; }

 private:
  // Fills the pop-up with the list of the line's values, a scroll bar when
  // more than it shows, entry current (from 0) current; the pop-up comes
  // forward with the keys in its list.
  void preparePopupField(int32_t current);
  propCurrentLine* mLine;
  int32_t mVisible = 0;
  tqfEnumList* mListField = nullptr;
};
