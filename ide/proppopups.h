#pragma once
// The pop-up pickers of the property inspector's colour, pattern and
// line-style lines: a borderless window under the line holding the
// multi-colour palette, or the 4 by 4 table of patterns or line styles,
// open on the line's value. A pick assigns the value to the line's
// attribute and closes the pop-up; a cancel only closes it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fields/tqwfld.h"
#include "ide/proptable.h"
#include "platform/screen.h"

class EXTCompItem;
class fldval;
class tqappfile;
class tqfCheckBoxList;
class tqfMultiColorPalette;
class tqfSetCheckBoxList;
class tqfPatternTableExtra;
class tqfLinestyleTableExtra;

class tqfPropertyList;

// The parameter block of one opening of a value editor: the attribute
// (500 for a picker button) and the sub-item its line stands for, its
// value now (the opener's, read while the editor opens), the editor's
// top-left corner on the screen, what receives the value chosen (empty:
// the inspector assigns it), the inspector's list (null for a button) and
// the library whose tables the editor uses.
struct ATTparams {
  ATTparams(tqappfile* library, tqfPropertyList* propList, short anum, short anumIndex, fldval* value, short left,
            short top)
      : anum(anum), anumIndex(anumIndex), value(value), left(left), top(top), propList(propList), library(library) {}
  short anum;
  short anumIndex;
  fldval* value;
  short left, top;
  std::function<void(const int32_t*)> receiverProc;
  tqfPropertyList* propList;
  tqappfile* library;
};

// The one copy of the last block, which every open editor reads (null
// before the first opening); each opening replaces it.
extern ATTparams* gLastAttParams;
// Opens the value editor of one attribute: the block kept as the last one,
// then the picker called with it (openedByMouse: the release of the press
// that opened it picks nothing). Nothing without a picker.
void callAnumProc(ATTparams* params, attpicker picker, uchar openedByMouse);
// The pickers: each makes its editor at the block's corner, everything
// else from the last block.
void gATTNUM_anumColor(ATTparams* params);
void gATTNUM_anumPattern(ATTparams* params);
void gATTNUM_anumLineStyle(ATTparams* params);
void gATTNUM_anumMultilineBox(ATTparams* params);
void gATTNUM_anumFormatting(ATTparams* params);
void gATTNUM_anumShortcut(ATTparams* params);
// The colour pop-up with the 256 table only (a component's 256-colour
// property).
void gATTNUM_anumColor256(ATTparams* params);
// The other value editors (ide/proppickprocs.cpp): the select-icon dialog
// (icon, cursor, menu and minimise icon pages), the icon pages tree, a
// tree list's default lines, the
// set lists (their ranges by setlistrange; a component's set by its
// constants), the drop styles, the events, the print engine's output file
// and page setup, a report's background picture, the web browser, the
// superclass from the object selection dialog and the field order.
void gATTNUM_anumIconId(ATTparams* params);
void gATTNUM_anumCursorID(ATTparams* params);
void gATTNUM_anumMenuIconID(ATTparams* params);
void gATTNUM_anumMinimiseIcon(ATTparams* params);
void gATTNUM_anumTreeListIconPages(ATTparams* params);
void gATTNUM_anumTreeListDefautLines(ATTparams* params);
void gATTNUM_anumIdetools(ATTparams* params);
void gATTNUM_anumPublicdata(ATTparams* params);
void gATTNUM_anumSystemModifiers(ATTparams* params);
void gATTNUM_anumFontStyle(ATTparams* params);
void gATTNUM_anumFontStylePBI(ATTparams* params);
void gATTNUM_anumPalStyles(ATTparams* params);
void gATTNUM_anumVarwidthtextplatforms(ATTparams* params);
void gATTNUM_anumToolbarOptions(ATTparams* params);
void gATTNUM_anumExtSet(ATTparams* params);
void gATTNUM_anumDropStyle(ATTparams* params);
void gATTNUM_anumFormEvents(ATTparams* params);
void gATTNUM_anumPRIbrowse(ATTparams* params);
void gATTNUM_anumPRIpagesetup(ATTparams* params);
void gATTNUM_anumBackPicture(ATTparams* params);
void gATTNUM_anumWebbrowser(ATTparams* params);
void gATTNUM_anumSuperclass(ATTparams* params);
void gATTNUM_anumOrder(ATTparams* params);
// The screen point of a block's editor's top-left corner.
qpoint pickercorner(const ATTparams* params);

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
  // A check about to change in a set list: clearall asks that every line
  // be unchecked first, redrawall that the whole list be redrawn. The
  // base asks neither.
  virtual void checkLine(tqfSetCheckBoxList* list, int32_t line, bool& clearall, bool& redrawall);
  // A pop-up's place (screen coordinates) kept on the screen: one that
  // would pass the right edge moves left onto it, one that would pass the
  // bottom moves up only when its top stays below the screen's top.
  static void keeponscreen(qrect& r);
  // A value picked (null: cancelled): the pop-up closes, then the value
  // goes to the receiver when it has one, else it is assigned through the
  // inspector.
  void picked(const int32_t* value);
  void pickedvalue(const fldval* value);
  // What gets the pick instead of the inspector (a picker button's), the
  // pop-up closed before it runs.
  void setreceiver(std::function<void(const int32_t*)> receiver) { mReceiver = std::move(receiver); }
  bool hasreceiver() const { return static_cast<bool>(mReceiver); }

 protected:
  // A pop-up of a content size at a point of the screen.
  popupProp(short attribute, const qpoint& at, int32_t width, int32_t height);

 private:
  // Lets the mouse go when a window of the pop-up holds it.
  void releasecapture();
  short mAttribute;
  tqfld* mNotify = nullptr;
  int32_t mNotifyUnique = 0;
  intptr_t mNotifyCode = 0;
  bool mClosing = false;
  std::function<void(const int32_t*)> mReceiver;
};

class popupPropColor : public popupProp {
 public:
  // is256: the 256 table alone, no button strip.
  popupPropColor(short attribute, tqappfile* library, int32_t colour, const qpoint& at, bool is256 = false);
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

// The check-box list pop-up: a set list of a range of constants (or of
// the 32 bits of a number, range 400), open on a number, or the event
// list of an object, open on its list of events; its lines show 6 at
// most (an event list 10), a scroll bar past that.
// The development environment's own tool libraries as the application
// keeps them (the IDE tools list), reached through this view, which the
// application layer fills at start-up.
class idetoolsview {
 public:
  virtual ~idetoolsview() = default;
  struct tool {
    std::string name;  // the library's file
    bool opens = false;  // opened at start-up
  };
  virtual std::vector<tool> tools() = 0;
  // Opens (and starts) or closes tool n's library (from 1) and marks it
  // as opening at start-up or not: false when it could not.
  virtual bool setopen(int32_t n, bool open) = 0;
  // Keeps the list in the configuration store.
  virtual void save() = 0;
};
// Installs the view (null: none); answers the one installed before.
idetoolsview* setidetoolslist(idetoolsview* view);
idetoolsview* idetoolslist();

class popupProperties : public popupProp {
 public:
  // The bits' range; the access bits of the field being edited in the
  // file class editor (they go back only to the editor's receiver); the
  // IDE tools list; and the most lines shown.
  static constexpr short kRangeBits = 400, kRangeAccessMask = 401, kRangeIdeTools = 402;
  // The constants of a remote form's own events.
  static constexpr short kRangeFormEvents = 977;
  static constexpr int32_t kMostSetLines = 6, kMostEventLines = 10;
  // The lines of the bits read this text and their number.
  static constexpr int32_t kResBit = 12700;
  // A set list of first to last open on a number's bits (width: the
  // pop-up's, to the inspector list's right edge).
  popupProperties(short attribute, const qpoint& at, int32_t width, short first, short last, int32_t value);
  // An event list of the object's events (field: the object's field when
  // it is one, item its notation item), open on the current value.
  popupProperties(short attribute, const qpoint& at, int32_t width, tqfld* field, tqitemref* item,
                  const fldval& current);
  short first() const { return mFirst; }
  short last() const { return mLast; }
  bool isset() const { return mIsSet; }
  tqfSetCheckBoxList* list() const { return mList; }
  // The set list's checked lines written back, by the range: the IDE
  // tools opened and closed as checked; the access bits to the receiver
  // alone; any other range the bitwise or of the lines' values assigned.
  void writeback(int32_t value);

 protected:
  // The set list's lines for the range: the bits, the drop styles ("any
  // field" first), or the constants from first to last.
  void fill(int32_t value);
  // The list made and placed inside the pop-up's border.
  void makelist(bool isset);
  // The list shown with at most most lines, the window fitted round it;
  // the list holds the mouse.
  void fit(int32_t most);

 private:
  short mFirst = 0, mLast = 0;
  bool mIsSet = true;
  tqfSetCheckBoxList* mList = nullptr;
};

// The range of constants (or the bits, 400) an attribute's set list
// offers; false for an attribute without one.
bool setlistrange(short attribute, short& first, short& last);
// The text a set's value shows: in square brackets the names of the
// constants of its range that share a bit with it, separated by commas
// (a constant of value 0 never does); when none does, the range's first
// constant's name (nothing for the platforms of variable-width text,
// 1105); the value as a number for an attribute without a range.
std::string gPROPgetSetText(short attribute, int32_t value);
// The constants a component's set property (anum: minus its line) of the
// item's object offers:
// the numbers of its first and last constant; false for a property that
// is no set or whose component gives no range.
bool componentsetrange(tqitemref* item, short anum, short& first, short& last);
// The constants a component's property takes its values from, a set or
// not: the component's own (by the numbers the program gave them) or a
// range of the program's; false when the component gives none.
bool componentconstants(tqitemref* item, short anum, short& first, short& last);

// The drop-style pop-up: "any field" first; checking it unchecks every
// other line, checking any other line unchecks the last.
class popupPropDropStyle : public popupProperties {
 public:
  // The drop style constants, "any field" among them.
  static constexpr short kFirst = 338, kLast = 349, kAnyField = 346;
  using popupProperties::popupProperties;
  void checkLine(tqfSetCheckBoxList* list, int32_t line, bool& clearall, bool& redrawall) override;
};
