#pragma once
// The check-box list (field kind 1066, field type 22 of user windows): a
// list whose lines each carry a check box; a line is checked when it is
// selected, so the list's selection is its value. A click in a line's box
// or the space bar on the current line checks or unchecks it and sends
// the click event. The IDE's dialogs use it to pick a set of values (the
// class browser's class types), each line's value a bit.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqfulist.h"

class EXTCompElement;
class EXTCompItem;
class fldval;
class popupProperties;
class tqitemref;

class tqfCheckBoxList : public tqfUList {
 public:
  static constexpr int32_t kKind = 1066;
  static constexpr int32_t kFieldType = 22;
  // The field record's sub-row: item 1 the check icon, 2 the enable
  // column, 3 the extra spacing of a line.
  static constexpr short kColRow = 3, kRowIcon = 1, kRowEnable = 2, kRowSpacing = 3;
  // The box's cell: the system box is this wide, its cell wider.
  static constexpr int32_t kBoxWidth = 22, kBoxCell = 26;
  struct line {
    std::string text;
    int32_t value = 0;
    bool ticked = false;
  };
  explicit tqfCheckBoxList(FLDcreateStruct* create);
  // A user window's field of type 22 from its record.
  static tqfld* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc);
  void udSaveField(crbtype* record) override;
  // The type and the sub-row alone (a class attribute's save).
  void saveowncolumns(crbtype* record);
  // 250 the check icon (bits 0 to 27 all clear store 0), 933 the enable
  // column (a negative one refused); the others are the list's.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

  // The lines as a dialog fills them: text, value, checked.
  void setlines(const std::vector<line>& lines);
  std::vector<line> boxes();
  // Checks or unchecks a line (from 1), or every line.
  void tick(int32_t n, bool on);
  void tickall(bool on);
  // The bitwise or of the values of the checked lines.
  int32_t setvalue();
  int32_t current() { return curLine(); }
  void setcurrent(int32_t n) { setcline(n, 1, 1, 0); }

  uint32_t checkicon() const { return mCheckIcon; }
  // Whether the box's cell is drawn over a heading button.
  bool header() const { return mHeader; }
  void setheader(bool on) {
    mHeader = on;
    inval(nullptr);
  }
  // The width at the left that a click checks in: the system box's cell,
  // or the check icon's width and a gap (set as the lines are drawn).
  int32_t iconcolumnwidth() const { return mIconColumn; }
  int16_t enablecolumn() const { return mEnableColumn; }
  // With an enable column, a line is enabled only while that column holds
  // a number other than 0 (a column beyond the list's enables it).
  bool lineIsEnabled(int32_t n);
  // The line's check turned over (aboutToSelectLine told first).
  void clickInIcon(int32_t n);
  virtual void aboutToSelectLine(int32_t n, bool state) {
    (void)n;
    (void)state;
  }

  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The Edit menu offers Select All, which checks every line and, when
  // there are lines, sends the click event.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfUList::WndProc;

 protected:
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;

 private:
  // The click event with the line (0: every line).
  void clicked(int32_t n);
  // A line's check: the system box, or the check icon's picture in the
  // line's state.
  void drawcheck(HDCstruct* dc, const qrect& r, bool checked, bool enabled);
  uint32_t mCheckIcon = 0;
  int16_t mEnableColumn = 0;
  int32_t mIconColumn = kBoxCell;
  bool mHeader = false;
};

// The inspector's set list: the constants or bits of an attribute, one
// line each with its value; a click outside the list or Return writes
// back the bitwise or of the checked lines' values and closes its pop-up.
// Its context menu checks or unchecks every line.
class tqfSetCheckBoxList : public tqfCheckBoxList {
 public:
  // The context menu (its title, then its two lines) and its commands.
  static constexpr int32_t kMenuCheck = 12701, kCmdCheckAll = 1000, kCmdUncheckAll = 1001;
  tqfSetCheckBoxList(FLDcreateStruct* create, popupProperties* popup);
  popupProperties* popup() const { return mPopup; }
  // The pop-up is asked which other lines a check clears first.
  void aboutToSelectLine(int32_t n, bool state) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfCheckBoxList::WndProc;
  // Writes the value back and closes the pop-up.
  virtual void setValue();

 private:
  popupProperties* mPopup;
};

// The inspector's event list: the events of an object's component; it
// writes back a list holding the checked lines' event codes in column 1,
// or an empty character value when none is checked.
class tqfEventCheckBoxList : public tqfSetCheckBoxList {
 public:
  // The two lines every component's list starts with.
  static constexpr int32_t kResFirstLines = 15690;
  using tqfSetCheckBoxList::tqfSetCheckBoxList;
  void setValue() override;
  // The events of the object's component (componentevents), the lines
  // whose codes the current value holds (column 1 of its lines, or the
  // events a text names) checked. No component: no line.
  void setObjectEvents(tqfld* field, tqitemref* item, const fldval& current);
};

// The component whose events an object lists: the field's (one whose
// component is there), else that of the field a field item names, else
// that of the window class object an item names; false for none.
bool componentevents(tqfld* field, tqitemref* item, EXTCompItem*& library, EXTCompElement*& element);

// One constant's line: its name, its value as a value of the group first
// to last, checked when that shares a bit with value; no line for a
// number that names no constant.
void sAddOneToList(short constant, tqfCheckBoxList* list, short first, short last, int32_t value);
