#pragma once
// The fields of the export and import windows' forms: a list box of text
// lines with a current line, the toolbar whose buttons are the window's
// menu items, a line of text, and entry fields, buttons, check boxes and
// radio buttons that tell their window of what the user did (a line
// clicked or double-clicked, data entered, a click) through the window's
// view below.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqfcheck.h"
#include "fields/tqfedit.h"
#include "fields/tqfld.h"
#include "fields/tqfpush.h"
#include "ide/fldname.h"

// What a form hears from its fields: the field, what happened and, for a
// list, the line (from 1). False for data entered keeps the focus in the
// field (what it holds was refused).
class expformfields {
 public:
  enum : int32_t { kData = 4, kClick = 5, kAccept = 6, kClose = 7, kDoubleClick = 12 };
  virtual bool fieldevent(tqfld* field, int32_t what, int32_t line) = 0;
  // The toolbar's items with their texts and whether each can be chosen
  // now (window message 1036), and one chosen (1031).
  struct menuline {
    int32_t item = 0;
    std::string text;
    bool enabled = true;
  };
  virtual std::vector<menuline> toolbarmenu() = 0;
  virtual void runmenu(int32_t item) = 0;

 protected:
  ~expformfields() = default;
};

// A list box: lines of text, the current line (0: none) kept in view.
class tqfExplist : public tqfld {
 public:
  static constexpr int32_t kKind = 1038;
  explicit tqfExplist(FLDcreateStruct* create);
  void setlines(std::vector<std::string> lines);
  const std::vector<std::string>& lines() const { return mLines; }
  int32_t current() const { return mCurrent; }
  void setcurrent(int32_t line);
  // The first line shown (from 1), and the rectangle line n takes in the
  // field's window (empty when it is not shown).
  int32_t firstshown() const { return mFirst + 1; }
  qrect linerect(int32_t line) const;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // A click makes the line under the mouse current and tells the window;
  // the second of a double click tells it again as a double click. A
  // press goes on to the field's own handling, so that a drag may start.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The arrow keys move the current line by a line, Page Up and Page Down
  // by what the list shows, Home and End to the first and the last.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The mouse wheel scrolls the lines (kWheelLines a notch), the current
  // line staying as it is.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  static constexpr int32_t kWheelLines = 3;

 private:
  int32_t visiblelines() const;
  void keepinview();
  std::vector<std::string> mLines;
  int32_t mCurrent = 0;
  int32_t mFirst = 0;  // 0-based
};

// The toolbar: one button for each of the window's menu items, greyed
// while it cannot be chosen; a click chooses the item.
class tqfExptoolbar : public tqfld {
 public:
  static constexpr int32_t kKind = 1025;
  static constexpr int32_t kHeight = 28;
  static constexpr int16_t kEdgeStyle = 6;
  explicit tqfExptoolbar(FLDcreateStruct* create);
  // The rectangle of the n-th button (from 0) of count, in the field's
  // window.
  qrect buttonrect(int32_t n, int32_t count) const;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
};

// A line of text (a caption beside an entry field or over a list).
class tqfExplabel : public tqfld {
 public:
  tqfExplabel(FLDcreateStruct* create, std::string text);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 private:
  std::string mText;
};

// An entry field that tells its window when it is left with a changed
// text (data entered); the leave is refused when the window refuses it.
class tqfExpentry : public tqfEdit {
 public:
  explicit tqfExpentry(FLDcreateStruct* create);
  // The text shown, taken as entered.
  void show(const std::string& text);
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;

 private:
  std::string mEntered;
};

// The field-name entry of the field list's current line: a name checked
// on leaving is told to the window as data entered.
class tqfExpfldname : public tqfFldname {
 public:
  explicit tqfExpfldname(FLDcreateStruct* create);

 protected:
  bool entered() override;
};

// A push button; as the window's default or cancel button, Return or
// Escape press it.
class tqfExpbutton : public tqfPush {
 public:
  explicit tqfExpbutton(FLDcreateStruct* create);
  void buttNotify(const qkey& key, uchar mayRunMethods) override;
  // The after-click step of a press by key tells the window of the click.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
};

class tqfExpcheck : public tqfCheck {
 public:
  explicit tqfExpcheck(FLDcreateStruct* create);
  void buttNotify(const qkey& key, uchar mayRunMethods) override;
};

class tqfExpradio : public tqfRadio {
 public:
  explicit tqfExpradio(FLDcreateStruct* create);
  void buttNotify(const qkey& key, uchar mayRunMethods) override;
};

// The form a field belongs to (null: none).
expformfields* expformof(tqfld* field);
