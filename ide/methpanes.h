#pragma once
// The panes of the method editor window: the method list (tqfProcslist),
// the command list showing the current method's lines (tqfCommslist), the
// entry line where a line is typed as command text (tqfMethEntry), the
// command palette that lists the commands to choose from (tqfMethPalette),
// the variable grid (tqfVarsGrid) with its scope tabs (tqfMmodTabStrip)
// and the cell editor that edits a grid cell in place (tqfVarCellEdit).
//
// Each pane tells its editor what the user did through methpaneowner, at
// once and on the main thread: the editor is the window's top field.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/debugger.h"
#include "fields/tqfedit.h"
#include "fields/tqflistfield.h"
#include "fields/tqfpush.h"
#include "fields/tqfstrgrid.h"
#include "fields/tqftabstrip.h"
#include "ide/methicons.h"

class tqfld;

// The creation record of a child field numbered number of parent, in its
// window at r (the parent's client coordinates), visible with the style,
// with a border of the kind given.
FLDcreateStruct panerecord(tqfld* parent, int32_t number, const qrect& r, uint32_t style, int16_t border = 1);

// The place of a window of width by height (global coordinates): centred
// across the main screen, a third of the way down; with a configuration
// group (not 0), the place stored there when there is one, no smaller
// than minwidth by minheight.
qrect windowplace(int32_t group, int32_t width, int32_t height, int32_t minwidth, int32_t minheight);

// A grid column's heading from a resource whose last three characters
// are digits: the text before them, and width their value (else
// fallback).
std::string gridheading(int32_t res, int16_t& width, int16_t fallback);
// A grid's column edges kept in configuration group 5 (item: 0, then the
// running sum of the column widths) and given back to a grid of the same
// column count; false when none are kept.
class tqfStringGrid;
void keepcolumnedges(const tqfStringGrid& grid, int32_t item);
bool takecolumnedges(tqfStringGrid& grid, int32_t item);

// What the panes tell the method editor.
class methpaneowner {
 public:
  virtual ~methpaneowner() = default;
  // The user made line `line` of a list pane current (a click, a key); a
  // double click sets twice.
  virtual void paneLine(tqfld* pane, int32_t line, bool twice) = 0;
  // Return in the entry line: the text typed is to be stored.
  virtual void paneEntered(tqfld* pane, const std::string& text) = 0;
  // Escape in an entry: the text typed is given up.
  virtual void paneEscaped(tqfld* pane) = 0;
  // The scope tab strip's current tab changed.
  virtual void paneTab(tqfld* pane, int32_t tab) = 0;
  // A grid cell was chosen for editing (a double click, Return on it).
  virtual void paneCell(tqfld* pane, int32_t row, short column) = 0;
  // Typing in the command list: a printable key that picks a command.
  virtual void paneTyped(tqfld* pane, uchar c) = 0;
  // A context click at a point of a pane (its client coordinates): true
  // when the owner showed a menu.
  virtual bool paneMenu(tqfld* pane, const qpoint& at) = 0;
  // A key down in a pane, before the pane handles it: true when the owner
  // took it (the debugger's keys).
  virtual bool paneKey(tqfld* pane, const qkey& key) {
    (void)pane;
    (void)key;
    return false;
  }
  // A tooltip asked at a point of a pane (its client coordinates): true
  // when the owner filled the record.
  virtual bool paneTip(tqfld* pane, const qpoint& at, struct FLDtoolTip& tip) {
    (void)pane;
    (void)at;
    (void)tip;
    return false;
  }
  // Row `row` of a grid pane is being dragged over a point of the screen
  // (paneDragOver), or was let go there (paneDrop).
  virtual void paneDragOver(tqfld* pane, int32_t row, const qpoint& screen) {
    (void)pane;
    (void)row;
    (void)screen;
  }
  virtual void paneDrop(tqfld* pane, int32_t row, const qpoint& screen) {
    (void)pane;
    (void)row;
    (void)screen;
  }
};

// A push button of the editor's dialogs: its click goes to the dialog,
// with the button's number.
class tqfPaneButton : public tqfPush {
 public:
  tqfPaneButton(FLDcreateStruct* create, std::function<void(int32_t)> clicked)
      : tqfPush(create), mClicked(std::move(clicked)) {}
  void buttNotify(const qkey& key, uchar mayRunMethods) override;

 private:
  std::function<void(int32_t)> mClicked;
};

// A list pane that tells its owner the line the user made current.
class tqfMethList : public tqfListField {
 public:
  tqfMethList(int32_t kind, FLDcreateStruct* create, methpaneowner* owner);
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // A context click makes the line under it current, then the owner's
  // menu shows.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;

 protected:
  methpaneowner* mOwner;
};

// The method list: one line per method of the group shown, in method
// order; inherited methods and methods that override one are drawn in
// their colours.
class tqfProcslist : public tqfMethList {
 public:
  static constexpr int32_t kKind = 1061;
  // Colours (0x00BBGGRR): inherited methods, methods executed in the web
  // client, methods that override an inherited one.
  static constexpr uint32_t kInheritedColour = 0xA05000;
  static constexpr uint32_t kClientExecColour = 0x0060C0;
  static constexpr uint32_t kOverridingColour = 0x008000;
  tqfProcslist(FLDcreateStruct* create, methpaneowner* owner);
  // The lines and their colours (0: the list's text colour).
  void setlines(const std::vector<std::string>& names, const std::vector<uint32_t>& colours);
  uint32_t linecolour(int32_t line) const;
  // The lines' node icons (empty: none shown, the text at the left edge);
  // with icons each line's icon stands left of its text.
  static constexpr int32_t kIconSide = 16, kIconRoom = 18;
  void seticons(std::vector<methicons::picture> icons);
  // A line's icon id (0 for none or a component's control icon) and its
  // whole picture.
  int32_t lineicon(int32_t line) const { return linepicture(line).id; }
  methicons::picture linepicture(int32_t line) const {
    return line >= 1 && line <= static_cast<int32_t>(mIcons.size()) ? mIcons[static_cast<size_t>(line - 1)]
                                                                     : methicons::picture{};
  }
  bool iconsshown() const { return !mIcons.empty(); }

 protected:
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;

 private:
  std::vector<uint32_t> mColours;
  std::vector<methicons::picture> mIcons;
};

// The debugger's marks of a method's lines (kMark*): engine/debugger.h.

// The command list: the lines of the current method, indented by their
// block level and coloured by the runs the line renderer gives.
class tqfCommslist : public tqfMethList {
 public:
  static constexpr int32_t kKind = 1059;
  static constexpr int32_t kSlots = 7;
  // The colour slots (0x00BBGGRR) and their styles (1: bold).
  static constexpr uint32_t kSlotColours[kSlots] = {0x000000, 0x0000FF, 0x008000, 0x800000, 0x006699, 0x000080,
                                                    0x808080};
  static constexpr uchar kSlotStyles[kSlots] = {0, 0, 1, 0, 0, 0, 0};
  // A slot's colour that stands for the list's text colour.
  static constexpr int32_t kListColour = -1;
  static constexpr int32_t kIndentStep = 16;  // pixels per block level
  static constexpr int32_t kIconMargin = 20;  // the debugger icons' margin
  static constexpr size_t kCutText = 249;     // a line text is cut to this
  static constexpr size_t kCutRow = 240;      // a longer row ends "..."
  // Commands whose quoted texts are not strings of their own.
  static bool stringsuncoloured(uint16_t command);

  tqfCommslist(FLDcreateStruct* create, methpaneowner* owner);
  // Line n's row: its text (the indent prefix before it when level > 0,
  // cut as the list cuts), its colour runs (byte pairs: 1-based start in
  // the text after the prefix, length x 8 + colour index) and whether it
  // is shown read-only (greyed).
  struct row {
    std::string text;
    std::string runs;
    bool greyed = false;
  };
  static row makerow(const std::string& text, const std::string& runs, int32_t level);
  // Adds the runs of quoted strings to a row's runs (not for a comment);
  // the quote character of a string left open, or 0.
  static uchar parseLine(const std::string& text, std::string& runs);
  void setrow(int32_t n, const row& r);
  void setrowcount(int32_t n);
  const row& rowof(int32_t n) const;
  // A read-only list shows an inherited method: every row in grey.
  void setreadonlylist(bool on) { mReadOnlyList = on; }
  bool readonlylist() const { return mReadOnlyList; }
  // The indentation in pixels a row's prefix gives (0 without one).
  static int32_t indentof(const std::string& text);
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The debugger's marks of the lines (flags of dbgpane.h; index 0 is
  // line 1), drawn in the icon margin.
  void setmarks(std::vector<uint16_t> marks) { mMarks = std::move(marks); }
  // The slots' colours (kListColour: the list's own) and styles, from
  // the defaults above; the notation's 870 to 874 are the colours and 875
  // to 879 the styles of slots 1, 4, 0, 5 and 2, a colour too near the
  // window's background refused.
  int32_t slotcolour(int32_t slot) const { return mColours[static_cast<size_t>(slot)]; }
  uchar slotstyle(int32_t slot) const { return mStyles[static_cast<size_t>(slot)]; }
  void setslot(int32_t slot, int32_t colour, uchar style);
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // The comment column: while the column display is on, in-line comments
  // start this many pixels from the list's left edge, less the icon
  // margin (kNoColumn: no column).
  static constexpr int32_t kNoColumn = 20;
  int32_t column() const { return mColumn; }
  void setcolumn(int32_t pixels) {
    mColumn = std::max(pixels, kNoColumn);
    inval(nullptr);
  }
  bool columnsshown() const { return mShowColumns; }
  void showcolumns(bool on) {
    mShowColumns = on;
    inval(nullptr);
  }
  // The column's marker: a tab at the top of the list at the column (none
  // drawn with no column). A press on it (the top rows from the column to
  // a little right of it) drags the column; it goes where the mouse lets
  // go, to no column left of kLeastColumn.
  static constexpr int32_t kTrackWidth = 9, kTrackBody = 5, kTrackPoint = 4, kGrabHeight = 10, kGrabWidth = 5,
                           kDragOffset = 4, kLeastColumn = 30;
  bool ongrab(const qpoint& p) const;
  bool dragging() const { return mDragging; }
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  static void drawmark(HDCstruct* dc, const qrect& r, uint16_t mark);
  // The tooltip (message 1035) at a point: the owner's (the value of the
  // name under it), none when the owner gives none.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfListField::WndProc;
  uint16_t markof(int32_t line) const {
    return line >= 1 && line <= static_cast<int32_t>(mMarks.size()) ? mMarks[static_cast<size_t>(line - 1)] : 0;
  }

 protected:
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;
  void drawColumnTrack(HDCstruct* dc, const qrect& r);

 private:
  std::vector<row> mRows;
  std::vector<uint16_t> mMarks;
  bool mReadOnlyList = false;
  int32_t mColumn = kNoColumn;
  bool mShowColumns = true;
  std::array<int32_t, kSlots> mColours{static_cast<int32_t>(kSlotColours[0]), static_cast<int32_t>(kSlotColours[1]),
                                       static_cast<int32_t>(kSlotColours[2]), static_cast<int32_t>(kSlotColours[3]),
                                       static_cast<int32_t>(kSlotColours[4]), static_cast<int32_t>(kSlotColours[5]),
                                       static_cast<int32_t>(kSlotColours[6])};
  std::array<uchar, kSlots> mStyles{kSlotStyles[0], kSlotStyles[1], kSlotStyles[2], kSlotStyles[3],
                                    kSlotStyles[4], kSlotStyles[5], kSlotStyles[6]};
  bool mDragging = false;
  int32_t mDragX = 0;
};

// The entry line: Return hands its text to the editor, Escape gives it up.
// Return (or Enter) and Escape in an entry of the editor go to its owner
// (after the owner's own keys): whether the key was taken.
bool methentrykey(tqfld* entry, methpaneowner* owner, unsigned msg, const qkey* key, const std::string& text);

class tqfMethEntry : public tqfEdit {
 public:
  tqfMethEntry(FLDcreateStruct* create, methpaneowner* owner);
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // A press makes the entry the current field, with the keys' focus.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  void killFocus() override;

  // --- recording keys ---
  // The longest text recording may make.
  static constexpr size_t kMostRecorded = 32000;
  // Starts recording (the text selected, the entry focused) or stops it.
  // While it records, each key pressed is added to the text as its name,
  // after a blank when there is text; the key does nothing else. Leaving
  // the entry stops it.
  void setrecording(bool on);
  bool recording() const { return mRecording; }

 private:
  // Adds the name of a key to the text (a beep when it would not fit).
  void recordkey(const qkey& key);
  methpaneowner* mOwner;
  bool mRecording = false;
};

// The command palette: the names of the commands a line can have, in name
// order, each line's value its command number; typing finds a command.
class tqfMethPalette : public tqfMethList {
 public:
  static constexpr int32_t kKind = 1058;
  tqfMethPalette(FLDcreateStruct* create, methpaneowner* owner);
  // The list shows the commands, or the names a line can use (the
  // methods, variables and classes of what is edited) under a first line
  // that goes back to the commands.
  void showcommands();
  void shownames(const std::vector<std::string>& names);
  bool namesshown() const { return mNames; }
  // The commands named, in name order: (name, command number).
  static const std::vector<std::pair<std::string, uint16_t>>& commands();
  // The words a name starts a line with: those before its first operand.
  static std::string leadingwords(const std::string& name);

 private:
  bool mNames = false;
};

// A button of the method editor's bottom strip: the palette's modes
// (hidden, the command palette, the debugger pane), each pressed while it
// is the mode, and the pin that keeps the mode, pressed while pinned. A
// click runs its action.
class tqfPaletteButton : public tqfld {
 public:
  static constexpr int32_t kKind = 22310;
  // The strip's buttons: the modes' numbers are the modes; the pin.
  enum : int32_t { kHidden = 100, kEntry = 101, kDebugger = 102, kPin = 103 };
  static constexpr int32_t kWidth = 24;
  tqfPaletteButton(FLDcreateStruct* create, std::function<void()> action);
  bool pressed() const { return mPressed; }
  void setpressed(bool on);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  // What the button shows (the pin's follows its state).
  void drawglyph(HDCstruct* dc, const qrect& r) const;
  std::function<void()> mAction;
  bool mPressed = false;
};

// The scope tab strip of the variable pane.
class tqfMmodTabStrip : public tqfTabStrip {
 public:
  static constexpr int16_t kFirstTabLeft = 25;
  tqfMmodTabStrip(FLDcreateStruct* create, methpaneowner* owner);
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // While a variable is dragged over it the tab under the mouse shows as
  // current, the pane still showing its own tab's variables; 0 shows the
  // pane's tab again.
  void showdragtab(int32_t tab, int32_t own);
  // The tab at a point of the strip (0: none).
  int32_t tabat(const qpoint& at);

 private:
  methpaneowner* mOwner;
};

// The variable grid: six columns (#, name, type, subtype, initial value,
// description), the heading row, a row per variable, the blank row that
// declares one. A variable's row pressed and moved a few pixels is
// dragged: where it goes and is let go goes to the owner (paneDragOver,
// paneDrop).
class tqfVarsGrid : public tqfStringGrid {
 public:
  static constexpr int32_t kKind = 22301;
  static constexpr short kColumns = 6;
  // Row 1 is the heading row and column 1 the variables' numbers: the
  // variables start at row kHeadingRows + 1.
  static constexpr int32_t kHeadingRows = 1;
  static constexpr int32_t kNumberCols = 1;
  static constexpr int16_t kDefaultWidth = 100;
  enum : short { kColNumber = 1, kColName = 2, kColType = 3, kColSubtype = 4, kColInit = 5, kColDesc = 6 };
  tqfVarsGrid(FLDcreateStruct* create, methpaneowner* owner);
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // A context click makes the cell under it current, then the owner's
  // menu shows.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // Inherited rows are drawn in the inherited colour.
  void setinherited(std::vector<bool> rows) { mInherited = std::move(rows); }
  void paintCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col, uchar isCurrent) override;
  // The tooltip (message 1035) of a description wider than its cell: the
  // whole text, shown below the cell.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfStringGrid::WndProc;

  // The pixels the mouse moves with the button down before a press is a
  // drag.
  static constexpr int32_t kDragDistance = 4;
  // A variable's name as the drag that began with the keys held gives it
  // to the field it is dropped in: in single quotes with Control, the
  // separator after it with Shift.
  std::string dragtext(const std::string& name) const;
  // The row a dragged parameter would go to, its number cell drawn bold
  // while the drag hovers there (0: none).
  void setdroprow(int32_t row);
  int32_t droprow() const { return mDropRow; }
  // A drag at a point of the grid near its top or bottom edge scrolls it
  // a row that way; whether it scrolled.
  bool dragscroll(const qpoint& at);
  // How near an edge a drag scrolls.
  static constexpr int32_t kDragScrollZone = 8;

 private:
  methpaneowner* mOwner;
  std::vector<bool> mInherited;  // by grid row
  int32_t mDropRow = 0;
  // The variable's row a press may drag (0: none), where it was pressed,
  // and whether it is being dragged.
  int32_t mDragRow = 0;
  qpoint mPressAt{0, 0};
  bool mDragging = false;
  bool mDragQuoted = false, mDragSeparated = false;  // the keys held at the press
};

// The cell editor of the variable grid: an entry over the cell edited.
class tqfVarCellEdit : public tqfMethEntry {
 public:
  tqfVarCellEdit(FLDcreateStruct* create, methpaneowner* owner) : tqfMethEntry(create, owner) {}
  int32_t row = 0;
  short column = 0;
};
