#pragma once
// The pop-up pickers of the property inspector's colour, pattern and
// line-style lines: a borderless window under the line holding the
// multi-colour palette, or the 4 by 4 table of patterns or line styles,
// open on the line's value. A pick assigns the value to the line's
// attribute and closes the pop-up; a cancel only closes it.

#include <cstdint>

#include "fields/tqwfld.h"
#include "platform/screen.h"

class tqappfile;
class tqfMultiColorPalette;
class tqfPatternTableExtra;
class tqfLinestyleTableExtra;

class popupProp : public tqwfld {
 public:
  static constexpr int32_t kKind = 32010;
  ~popupProp() override;
  // The attribute the pop-up picks for.
  short attribute() const { return mAttribute; }
  // The open pop-up (null: none).
  static popupProp* open();
  // The pop-up answers a field with message 1025 and a code rather than
  // assigning to the inspector.
  void answer(tqfld* field, intptr_t code);
  // Another window made active (a click outside): the pop-up closes, a
  // cancel.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqwfld::WndProc;

 protected:
  // A pop-up of a content size at a point of the screen.
  popupProp(short attribute, const qpoint& at, int32_t width, int32_t height);
  // A value picked (null: cancelled): assigned (or told to the field the
  // pop-up answers), then the pop-up closes.
  void picked(const int32_t* value);

 private:
  short mAttribute;
  tqfld* mNotify = nullptr;
  int32_t mNotifyUnique = 0;
  intptr_t mNotifyCode = 0;
  bool mClosing = false;
};

class popupPropColor : public popupProp {
 public:
  popupPropColor(short attribute, tqappfile* library, int32_t colour, const qpoint& at);
  tqfMultiColorPalette* palette() const { return mPalette; }

 private:
  tqfMultiColorPalette* mPalette = nullptr;
};

class popupPropPattern : public popupProp {
 public:
  popupPropPattern(short attribute, int32_t pattern, const qpoint& at);
  tqfPatternTableExtra* table() const { return mTable; }

 private:
  tqfPatternTableExtra* mTable = nullptr;
};

class popupPropLinestyle : public popupProp {
 public:
  popupPropLinestyle(short attribute, int32_t style, const qpoint& at);
  tqfLinestyleTableExtra* table() const { return mTable; }

 private:
  tqfLinestyleTableExtra* mTable = nullptr;
};
