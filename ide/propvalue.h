#pragma once
// The value controls of the property inspector's current line besides its
// text edit: the style cell of a colour, pattern or line style, the icon
// control (the icon's kind picked from a list, its number typed), the
// grow-to-fit pop-up a long value is typed in, and the check of a value
// that is a calculation.

#include <cstdint>
#include <string>

#include "core/iface/locptype.h"
#include "fields/tqfedit.h"
#include "fields/tqfeditmul.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"

class propCurrentLine;
class tqfPropEdit;

// Whether text is a valid calculation of kind at loc: false with the error
// code and the offending characters (first, last) when not; a tokenised
// calculation over kMostCalcBytes is error kMsgCalcTooLong.
inline constexpr int32_t kMostCalcBytes = 32000;
inline constexpr int16_t kMsgCalcTooLong = 823;
bool sValidateCalc(const std::string& text, const locptype& loc, int16_t kind, int32_t& first, int32_t& last,
                   int16_t& code);

// Whether the keys have gone to the catalog window, or it is the top
// window (a name is being taken from it into a value being typed): a
// value is not assigned for that.
bool focusincatalog();
bool catalogontop();

// The cell of a colour (6), pattern (7) or line style (8) value.
class tqfPropStyle : public tqfld {
 public:
  static constexpr int32_t kKind = 1085;
  tqfPropStyle(FLDcreateStruct* create, propCurrentLine* line);
  void setDefaults() override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool canFocus() const override { return true; }
  int16_t cellkind() const { return mCellKind; }
  void setcellkind(int16_t kind) { mCellKind = kind; }

 private:
  propCurrentLine* mLine;
  int16_t mCellKind = 6;
};

class tqfPropIcon;

// The icon control's number edit.
class tqfIconEdit : public tqfEdit {
 public:
  tqfIconEdit(FLDcreateStruct* create, tqfPropIcon* icon, propCurrentLine* line);
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Left with a number typed: it is assigned.
  void killFocus() override;

 private:
  tqfPropIcon* mIcon;
  propCurrentLine* mLine;
};

// An icon id (10: a size in the top 4 bits) or a cursor (15: a kind in the
// top byte) with its number: the kind's name beside a button that lists
// the kinds, and the number typed at the right.
class tqfPropIcon : public tqfld {
 public:
  static constexpr int32_t kKind = 1086;
  // The number edit's width at the right, and the kind button left of it.
  static constexpr int32_t kNumberWidth = 42, kNumberAt = 40, kKindButtonLeft = 57, kKindButtonRight = 41;
  tqfPropIcon(FLDcreateStruct* create, propCurrentLine* line);
  bool setup(FLDcreateStruct* create) override;
  void setDefaults() override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Places the number edit at the right and shows the value's number.
  void layout();
  // The number typed: the value keeps its kind bits and takes the number.
  bool assignNow();
  // A kind chosen from the list: the value as it becomes (the number
  // kept for a size; a cursor of a kind has number 0, but the kind that
  // stands for an icon keeps a value with a number).
  static int32_t assignEnumPart(int16_t valuekind, int32_t value, int32_t chosen);
  tqfIconEdit* numberedit() const { return mNumber; }
  // The number the value shows (its low 28 bits; a cursor's low 24).
  static int32_t numberof(int16_t valuekind, int32_t value);

 private:
  propCurrentLine* mLine;
  tqfIconEdit* mNumber = nullptr;
};

class tqfPEdit;

// The multi-line edit of the grow-to-fit pop-up.
class tqfGrowEdit : public tqfEditMul {
 public:
  tqfGrowEdit(FLDcreateStruct* create, tqfPEdit* owner);
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void setCalc(const locptype& loc, int16_t kind) {
    mIsCalc = true;
    mLoc = loc;
    mKind = kind;
  }
  // Whether the text is a valid calculation (always, for a text): an
  // invalid one is selected and its error shown (unless quiet).
  bool validateCalc(bool quiet = false);
  // The lines the text takes at the edit's width.
  int32_t getRealLineInfo();

 private:
  tqfPEdit* mOwner;
  bool mIsCalc = false;
  locptype mLoc;
  int16_t mKind = 0;
};

// The pop-up (window 32007) a value too long for the text edit is typed in:
// over the edit, as wide, as many lines high as the text takes (at most
// kMostLines). Return assigns and closes; Escape closes with the value as
// it was.
class tqfPEdit : public tqwfld {
 public:
  static constexpr int32_t kKind = 64;
  static constexpr int32_t kNumber = 32007;
  static constexpr int32_t kMostLines = 10;
  // The pop-up's margin round the line's edit.
  static constexpr int32_t kGrowInset = 5;
  explicit tqfPEdit(tqfPropEdit* edit);
  ~tqfPEdit() override;
  // Another window made active: what it holds is assigned when it can be,
  // and it closes.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqwfld::WndProc;
  void windowDeleted() override;
  // Sizes the window to the text.
  void sizeToData();
  // The text goes into the prop edit and the current line assigns it.
  bool doAssign();
  // Closes the pop-up (soon: it may be inside its own key).
  void close();
  tqfGrowEdit* growedit() const { return mGrow; }
  tqfPropEdit* propedit() const { return mEdit; }
  int32_t lines() const { return mLines; }

 private:
  tqfPropEdit* mEdit;
  tqfGrowEdit* mGrow = nullptr;
  qrect mEditRect{0, 0, -1, -1};
  int32_t mLines = 1;
  bool mClosing = false;
};
