#pragma once
// The property inspector's current line: the field that covers the list's
// current row, paints it and hosts the control its value is edited in (the
// text edit, the style cell of a colour, pattern or line style, or the
// icon control), with a drop button at its right end for a row that has a
// list of values or a picker; and the value list that button pops up.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fields/tqfld.h"

class tqfPropertyList;
class tqfPropertyInspector;
class tqfPropEdit;
class tqfPropStyle;
class tqfPropIcon;
class propPopupList;
class tqfPopupEditRich;
struct propDisplayEntry;

class propCurrentLine : public tqfld {
 public:
  static constexpr int32_t kKind = 1084;
  // The drop button's width at the right end, and the room the value area
  // leaves for it.
  static constexpr int32_t kButtonWidth = 16, kButtonRoom = 18;
  // Whether the current row's value can be assigned (the button greys).
  // The inspector's, on the main thread: set as a row becomes current.
  static bool sButtonIsDisabled;
  // The entries of a value list: a text and a number.
  using entries = std::vector<std::pair<std::string, int32_t>>;

  propCurrentLine(FLDcreateStruct* create, tqfPropertyList* list, tqfPropertyInspector* inspector);
  ~propCurrentLine() override;
  bool setup(FLDcreateStruct* create) override;
  void setDefaults() override;
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void setFocus() override;

  // Lays the controls out: the value area runs from the list's separator
  // to the right edge, less the button's room when there is a button.
  void adjustControls();
  // Takes the row (line, from 1) of the list: chooses the control and the
  // button for its value kind and shows its value.
  void setPropTypeControl(int32_t line, const propDisplayEntry& row);
  // The row's value shown again (after an assignment or a refresh), unless
  // the user has typed into it.
  void reload(const propDisplayEntry& row);
  // Assigns the text edit's data to the property of a list line (-1: the
  // current one); true when it was taken (the flag is not used).
  bool assignNow(uchar flag, int32_t line);
  // Assigns a changed value to the line given (0: none) and clears the
  // changed flag.
  void checkForSave(int32_t line);
  // Offered every key that reaches the property list: true when it went
  // to the open value list or the style cell.
  bool checkKeyMessage(HWNDstruct* window, unsigned message, qkey* key, uchar option);
  // The drop button: message 256 (a key opened it), 513 (pressed), 512
  // (moved) or 514 (let go).
  void trackButton(HWNDstruct* window, unsigned message, qkey* key, qpoint* point);
  // Steps the value to the next (or previous) of its list and assigns it.
  void enumAdjust(bool forward);
  // Assigns entry n (from 0) of the value list the pop-up showed.
  void assignEnum(int32_t n);
  // The constants of an attribute's range as a value list.
  static entries buildEnumList(short attribute);
  // The pop-up went.
  void popupGone(propPopupList* popup);
  // Opens the pop-up on the value list with entry current (from 0; -1
  // none) under a rectangle of the screen.
  void openPopup(const qrect& anchor, int32_t current);
  // The mouse over the line or not: the button shows its hover look.
  void sethover(bool on);
  bool hover() const { return mHover; }
  // Closes the open pop-up without a choice.
  void closepopup();

  tqfld* control() const { return mControl; }
  tqfPropEdit* edit() const { return mEdit; }
  tqfPropStyle* style() const { return mStyle; }
  tqfPropIcon* icon() const { return mIcon; }
  propPopupList* popup() const { return mPopup; }
  bool hasbutton() const { return mHasButton != 0; }
  qrect buttonrect() const { return mButtonRect; }
  int32_t line() const { return mLine; }
  short attribute() const { return mAnum; }
  int16_t valuekind() const { return mKind; }
  bool changed() const { return mChanged; }
  void setchanged(bool on) { mChanged = on; }
  bool iscalc() const { return mIsCalc; }
  int16_t calckind() const { return mCalcKind; }
  entries& values() { return mValues; }
  tqfPropertyList* list() const { return mList; }
  tqfPropertyInspector* inspector() const { return mInspector; }
  // The current row (null: none).
  const propDisplayEntry* row() const;
  // The value area's rectangle on the screen.
  qrect valueonscreen() const;
  // The design field of a text background object whose text the row is
  // (its button opens the rich-text editor on it); null for any other.
  tqfld* textobjectfield(const propDisplayEntry& row) const;
  // The rich-text editor open on a text object's text (null: none).
  tqfPopupEditRich* richeditor() const;
  // The text edit takes the focus with all of its text selected.
  void focusedit();
  // Whether the inspector's window is the top window.
  bool inspectoristop() const;
  // A key passed on to the property list as if it had the focus.
  bool tolist(HWNDstruct* window, unsigned message, qkey* key, uchar mayRunMethods);

 private:
  // The value list of the current row: true when it has one (boolean,
  // constants, languages, the object's own list); picker set when the row
  // goes to its picker instead.
  bool buildvalues(const propDisplayEntry& row, int32_t& current, bool& picker);
  // Opens the rich-text editor below the line on a text object's text.
  void openrichtext(tqfld* field, const propDisplayEntry& row);
  void showcontrol(tqfld* control);

  tqfPropertyList* mList;
  tqfPropertyInspector* mInspector;
  tqfPropEdit* mEdit = nullptr;
  tqfPropStyle* mStyle = nullptr;
  tqfPropIcon* mIcon = nullptr;
  tqfld* mControl = nullptr;
  uchar mHasButton = 0;
  propPopupList* mPopup = nullptr;
  qrect mButtonRect{0, 0, -1, -1};
  qrect mPopupRect{0, 0, -1, -1};
  entries mValues;
  // The entries are matched and assigned by their text, not their number.
  bool mByText = false;
  int32_t mLine = 0;
  short mAnum = 0;
  bool mChanged = false;
  bool mIsCalc = false;
  int16_t mCalcKind = 0;
  int16_t mKind = 0;
  // A press on the button of a row with a picker: it opens on the release.
  bool mPickerPending = false;
  bool mPressed = false;
  bool mHover = false;
  tqfPopupEditRich* mRich = nullptr;
  int32_t mRichUnique = 0;
};
