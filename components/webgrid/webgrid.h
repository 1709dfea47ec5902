#pragma once
// The classes of the web grid bundle: the web field base (the grid's
// variant of it), the grid base with its geometry, painting and mouse
// handling, the string grid and the data grid with their cell editors.
// One object per component window, made on the construct message and
// reached through the object chain of the SDK.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/webgrid/dateformats.h"
#include "sdk/msgcodes.h"
#include "sdk/zemrasdk.h"

// Frees a list the grid made or copied for itself: its handle alone does
// not own the list, so the list goes first (= qnil), then the handle.
inline void dropownlist(EXTqlist*& list) {
  if (list == nullptr) return;
  *list = qnil;
  delete list;
  list = nullptr;
}

namespace webgrid {

// Control ids: the data grid (the one control the bundle announces) and
// the string grid it is built on.
inline constexpr int32_t kDataGridId = 1062;
inline constexpr int32_t kStringGridId = 1063;
inline constexpr int32_t kGridBaseId = 1036;

// Window messages the grid family handles.
enum : uint32_t {
  kMsgNull = 0,
  kMsgPaint = 15,
  kMsgErase = 20,
  kMsgSetCursor = 32,
  kMsgPosChanged = 71,
  kMsgKeyDown = 256,
  kMsgKeyUp = 257,
  kMsgHScroll = 276,
  kMsgVScroll = 277,
  kMsgMouseMove = 512,
  kMsgLButtonDown = 513,
  kMsgLButtonUp = 514,
  kMsgLButtonDouble = 515,
  kMsgNotify = msgcodes::kMsgClassOwn,  // the web grid's own meaning: its notices
  kMsgEnabled = 1026,
  kMsgDisabled = 1027,
  kMsgColours = 1028,
  kMsgTextSpec = 1029,
  kMsgFocus = 28681,
  kMsgModifiedState = 0x440000,
  kMsgApplyProperties = 0x260000,
  kMsgInitialValues = 0x250000,
};

// The edit menu's messages: which edit commands may run (wParam 2, lParam
// the edit state) and one to run (wParam 2, lParam the command: 1 undo,
// 2 cut, 3 paste, 4 copy, 5 clear, 6 select all).
enum : uint32_t { kMsgEditState = msgcodes::kMsgMenuState, kMsgEditCommand = msgcodes::kMsgMenuCommand };
inline constexpr uintptr_t kOfEditMenu = 2;
enum : int32_t { kEditUndo = 1, kEditCut, kEditPaste, kEditCopy, kEditClear, kEditSelectAll, kEditLines = 6 };
// The edit state as the program lays it out: a flag per command (from 1),
// the commands' texts, and three flags and the find flag after them.
struct editState {
  uint8_t enabled[kEditLines + 1];
  str255 text[kEditLines + 1];
  uint8_t pasteFromFile, line9002, line9003, find;
};

// Messages of a cell editor: the inset of its own border (lParam a
// coordinate to move in), the painting of that border, a message it
// ignores, and the end of a drop-down (wParam 1).
enum : uint32_t {
  kMsgBorderInset = 28677,
  kMsgBorderPaint = 28678,
  kMsgEditorIgnored = 1052,
  kMsgDropListEnd = 1032,
};
// The notification an editor sends its grid when it takes the focus.
inline constexpr uintptr_t kNotifyEditorFocus = 1009;

// Virtual keys of the window layer.
enum : uint8_t {
  kVkUp = 17, kVkDown = 18, kVkLeft = 19, kVkRight = 20, kVkPageUp = 21, kVkPageDown = 22, kVkHome = 25,
  kVkEnd = 26, kVkTab = 27, kVkReturn = 28, kVkEnter = 29, kVkBackspace = 30, kVkEscape = 32, kVkDelete = 34,
};
// The most characters a cell or an editor holds.
inline constexpr size_t kMaxCellText = 255;

// System colours (bit 31 set: an index into the system's table); the
// default colour marks a column colour not set (the grid's is taken), the
// 3D face is the grid lines'.
inline constexpr uint32_t GDI_COLOR_WINDOW = 0x80000005;
inline constexpr uint32_t GDI_COLOR_WINDOWTEXT = 0x80000008;
inline constexpr uint32_t kColourHighlight = 0x8000000d;
inline constexpr uint32_t kColourHighlightText = 0x8000000e;
inline constexpr uint32_t GDI_COLOR_QDEFAULT = 0x80000031;
inline constexpr uint32_t GDI_COLOR_3DFACE = 0x80000033;

// The standard events a field sends (click, double click).
inline constexpr int32_t kEventClick = -5, kEventDoubleClick = -6;
// The grid's own events: the current cell changed, a heading was
// clicked, the current cell is about to change.
inline constexpr int32_t kEventCellChanged = 1, kEventHeadingClick = 2, kEventCellChanging = 3;

// Fills a rectangle with a colour (a system colour or RGB).
inline void fill(HDCstruct* dc, const qrect& r, uint32_t colour) {
  qrect box = r;
  GDIsetTextColor(dc, GDIgetRealColor(colour));
  GDIfillRect(dc, &box, GDIgetStockBrush(0));
}

// ---------------------------------------------------------------- web field base

// The pixels of a field's scroll step until it sets its own.
inline constexpr int32_t kScrollStep = 8;
// The message asking a field for its scroll step (wParam: down, else
// across; lParam the long it is stored at).
inline constexpr uint32_t kMsgGetScrollAmount = 1078;
// The drag and drop message (wParam 1: lParam is the drag record).
using msgcodes::kMsgDragDrop;
inline constexpr uintptr_t kDragRecord = 1;

class tqfBaseFld {
 public:
  explicit tqfBaseFld(HWNDstruct* hwnd);
  virtual ~tqfBaseFld();
  tqfBaseFld(const tqfBaseFld&) = delete;
  tqfBaseFld& operator=(const tqfBaseFld&) = delete;

  virtual intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);
  virtual void paint(HWNDstruct* hwnd, WNDpaintStruct* ps) = 0;
  virtual void setDefaults();
  virtual intptr_t udAttrib(uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);
  virtual intptr_t mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key, qpoint* pt) = 0;
  virtual intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) = 0;
  virtual intptr_t udMethod(uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);
  virtual bool processDataMsgs() = 0;
  // The window's background in the field's colours and pattern.
  virtual bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc);
  // The client area filled with a pattern in a text and a background
  // colour.
  void doEraseBackGround(HWNDstruct* hwnd, HDCstruct* dc, uint32_t textColour, uint32_t backColour, uint16_t pattern);
  virtual void setInitialValues(EXTCompInfo*) {}
  virtual void inval() { WNDinvalidateRect(mHwnd, nullptr); }
  // Asks the form to make the field its current field; true when it is.
  bool setCurField() { return ECOsetCurField(mHwnd); }
  virtual intptr_t setData(EXTCompInfo* eci, fldval* value);
  virtual intptr_t getData(EXTCompInfo* eci);
  // The data's byte length (0 without data) stored at len; 1.
  virtual intptr_t getDataLen(EXTCompInfo* eci, int32_t* len);
  // The data against parameter 1's value: 0 when either side has none to
  // compare, 1 when the bytes are equal, 2 when they differ.
  virtual intptr_t cmpData(EXTCompInfo* eci);
  // A scroll bar request (codes of messages 276 and 277): the window's bar
  // moves by steps of the scroll amount and the window's contents with it;
  // 1, or 0 at the end of a scroll.
  virtual intptr_t scroll(bool vertical, uintptr_t code, intptr_t pos);
  virtual void dataChanged(bool changed) {
    if (changed) inval();
  }
  virtual void insertOtherObjects(EXTCompInfo*) {}
  virtual void removeOtherObjects(EXTCompInfo*) {}
  virtual void setFocus() {
    mHasFocus = true;
    inval();
  }
  virtual void killFocus() {
    mHasFocus = false;
    inval();
  }
  virtual int32_t getModifiedState() { return mModifiedState; }
  virtual void clearModifiedState() { mModifiedState = 1; }
  virtual HWNDstruct* hwnd() { return mHwnd; }

  HWNDstruct* frameHwnd() const { return mHwnd; }
  // Sends the click (bit value 1) or double-click (bit value 2) event at once.
  void event(uint32_t flags);
  // The standard rows then the derived class's own.
  static intptr_t getPropTable(EXTCompInfo* eci, const ECOproperty* rows, int16_t count);
  static intptr_t getMethodTable(EXTCompInfo* eci, const ECOmethodEvent* rows, int16_t count);
  // A colour handed to the window's object (send) or taken from it.
  void foreColor(uint32_t colour, bool send);
  void backColor(uint32_t colour, bool send);
  void fillPat(uint16_t pattern, bool send);
  void textColor(uint32_t colour, bool send);
  // Property 5031: the window's object keeps the colours (send hands the
  // flag to the object, else the field takes it).
  void setPropFlag(uint8_t value, bool send);
  // Once the object's stored values are applied: the field's colours go
  // to the object the first time, else the field takes the object's.
  void setDefaultProperties();
  // The foreground and background colours and the pattern the window's
  // object holds (each it answers) taken by the field.
  void takeObjectColours();
  // The justification a new text description brings, given the one
  // before: left only while the field takes no other.
  virtual void makeValidJst(int32_t previous, int32_t& justification);
  // Virtual keys 17 to 26 scroll the field (1); any other key gives 0.
  intptr_t scrollByKey(uint8_t vkey);
  // Whether a field asked by the framework may take the focus (enabled:
  // the framework has it enabled): active and enabled, or else with a
  // scroll bar, so that a disabled field can still be scrolled.
  bool scrollableFieldCanFocus(HWNDstruct* hwnd, uintptr_t enabled);
  // The pixels of one scroll step across and down.
  void setScrollAmount(int32_t horizontal, int32_t vertical) {
    mHorzScrollAmount = horizontal;
    mVertScrollAmount = vertical;
  }
  // The steps the window's client area holds down (vertical) or across;
  // at least 1.
  int32_t pageUnits(bool vertical) const;
  // The data's length in characters (0 without data).
  int32_t tLen();
  // The drag record the last drag message named, shared by the bundle's
  // fields, and the ticks its auto-scroll counts.
  static void* dragDropField() { return sFLDdragDrop; }
  static int32_t dragDropScrollTics() { return sFLDdragDropScrollTics; }
  static void dragDropScrollTics(int32_t tics) { sFLDdragDropScrollTics = tics; }
  static void* sFLDdragDrop;
  static int32_t sFLDdragDropScrollTics;

  tqappfile* mApp = nullptr;
  HWNDstruct* mHwnd = nullptr;
  std::vector<uint8_t> mData;  // the base's own data: characters
  int32_t mCompId = 0;
  // The text description: font, style, justification and text colour.
  GDItextSpecStruct mTextSpec{qfnt{}, 0, 0, GDI_COLOR_WINDOWTEXT};
  // Only left justification is taken (setDefaults sets it; fields that
  // justify their text clear it).
  bool mLeftJstOnly = false;
  int32_t mModifiedState = 1;
  int32_t mVertScrollAmount = kScrollStep, mHorzScrollAmount = kScrollStep;
  // The cursor property (-880): the reference made of the id, and the id.
  std::unique_ptr<EXTCURref> mCursor;
  int32_t mCursorId = 0;
  uint32_t mBackColor = GDI_COLOR_WINDOW;
  uint32_t mForeColor = GDI_COLOR_WINDOWTEXT;
  uint16_t mFillPat = 0;
  uint8_t mPropFlag = 0;      // property 5031: the object keeps the colours
  uint8_t mPropsApplied = 0;  // setDefaultProperties has run
  bool mSettingProps = false; // setDefaultProperties is running (1028 waits)
  bool mDesign = false, mDisabled = false, mHasFocus = false, mActive = true;
};

// ---------------------------------------------------------------- grid base

// One row's or column's size record (and the data grid's column settings).
struct sizeEntry {
  int32_t key = 0;
  int32_t size = 0;
  int32_t alignment = 0, cellType = 0;
  std::string pickerList;
  uint8_t enterable = 1;
  uint32_t fillColour = GDI_COLOR_QDEFAULT, textColour = GDI_COLOR_QDEFAULT;
  int32_t dataColumn = 0;
  std::string pictureFormat;
  uint32_t headFillColour = GDI_COLOR_QDEFAULT, headTextColour = GDI_COLOR_QDEFAULT;
  uint8_t autoWidth = 0;
  uint8_t selectable = 1;
};
using sizeChain = std::map<int32_t, sizeEntry>;
sizeEntry& addSizeEn(sizeChain& chain, int32_t key, int32_t size);

// The three parts of a grid's window: the top band of fixed rows, the left
// band of fixed columns and the cell area (each with its own origin).
enum class gridpart : uint8_t { corner, top, left, cells };

class tqfGrid : public tqfBaseFld {
 public:
  explicit tqfGrid(HWNDstruct* hwnd);
  ~tqfGrid() override;

  void paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  void setDefaults() override;
  intptr_t mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key, qpoint* pt) override;
  bool processDataMsgs() override { return true; }
  void inval() override;
  intptr_t setData(EXTCompInfo* eci, fldval* value) override;
  intptr_t getData(EXTCompInfo* eci) override;
  void dataChanged(bool changed) override;
  void setFocus() override;
  intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;
  virtual void setup() {}

  // Painting hooks of the derived grids.
  virtual void startPaint(HDCstruct*) {}
  virtual void paintFixedCell(HWNDstruct*, HDCstruct*, qrect*, int32_t /*row*/, int32_t /*col*/) {}
  virtual void paintCell(HDCstruct*, qrect*, int32_t /*row*/, int32_t /*col*/, bool /*current*/) {}
  virtual void paintCurrentCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) { paintCell(dc, cell, row, col, true); }
  virtual void endPaint(HDCstruct*) {}
  // Each window's share: the corner's fixed cells in the frame, a band's
  // fixed cells, the other cells (the current one last) in the cell area.
  virtual void paintRestOfFrame(HWNDstruct* frame, HDCstruct* dc);
  void paintFixedCells(HWNDstruct* band, HDCstruct* dc, const qrect& area);
  void paintGeneralCells(HDCstruct* dc, const qrect& area);
  virtual bool setCurrentCell(int32_t row, int32_t col, bool redraw, bool force);
  // Makes a cell current: the grid told (notification 1) when tell is
  // set, the cell scrolled into view, old and new cell redrawn.
  void moveCurrent(int32_t row, int32_t col, bool redraw, bool tell);
  virtual void cellsChanging() {}
  // The row and column counts from the list (and, checkList, the bands
  // repainted with them).
  virtual void checkList();
  void checkList1();
  virtual void getCellData(int32_t row, int32_t col, EXTfldval& value);
  // A notification of the grid to itself (message 1025): 1 the current
  // cell changed; 1004 the grid took the focus without an editor to give
  // it to (the current cell redrawn in the focus's look).
  static constexpr uintptr_t kNotifyFocusNoEditor = 1004;
  virtual intptr_t notify(uintptr_t code);

  // --- geometry (indexes from 0) ---
  int32_t getCellTop(int32_t index) const;
  int32_t getCellLeft(int32_t index) const;
  int32_t getCellHeight(int32_t index) const;
  int32_t getCellWidth(int32_t index) const;
  void setCellHeight(int32_t index, int32_t height, bool update);
  void setCellWidth(int32_t index, int32_t width, bool update);
  // A cell's rectangle in grid coordinates (before scrolling).
  void getCellRect(qrect& out, int32_t rowIndex, int32_t colIndex) const;
  int32_t getVisibleRows(int32_t first) const;
  int32_t getVisibleCols(int32_t first) const;
  // The window of a part of the grid (the frame shows the corner) and the
  // part a window of the grid shows.
  HWNDstruct* windowOf(gridpart part) const;
  gridpart partOf(HWNDstruct* window) const;
  // A cell's rectangle in the coordinates of the window that shows it
  // (scrolled), with the part it lies in.
  qrect viewRect(int32_t row, int32_t col, gridpart* part = nullptr) const;
  // Hit tests: the cell (numbers from 1) under a point of the cell area,
  // the heading cell or the column border under a point of a band; false
  // when none.
  bool findCell(const qpoint& pt, int32_t& col, int32_t& row) const;
  bool findFixedCell(HWNDstruct* band, const qpoint& pt, int32_t& row, int32_t& col) const;
  // The column (row) border of the top (left) band: its index from 0, the
  // other -1.
  bool findCellEdge(HWNDstruct* band, const qpoint& pt, int32_t& row, int32_t& col) const;
  // A border the user may drag there: a column's with the column-resize
  // flag or in design mode, a row's with the row-resize flag.
  bool onDraggableBorder(HWNDstruct* band, const qpoint& pt, int32_t& row, int32_t& col) const;
  // The mouse kept within the band while a border drags, so that the size
  // never drops below the smallest.
  void clipCursorToDrag(HWNDstruct* band);
  // Starts dragging the border of a row (row 0 up, col -1) or a column
  // (col 0 up, row -1) of the band from a point; the mouse moves it until
  // the button goes up.
  void doTracking2(HWNDstruct* band, const qpoint& pt, int32_t row, int32_t col);
  // The bands shown while there are fixed rows (columns) to show, each as
  // deep as its fixed rows (as wide as its fixed columns).
  void updateComponents();
  // A window of its own for an editor: a plain child of parent (hidden
  // until the grid lays it over a cell) whose messages come to the grid.
  HWNDstruct* createChildHWND(HWNDstruct* parent);
  // The open editor's window laid over the current cell (hidden while the
  // cell is out of view), the others hidden; after each change that moves
  // the cells.
  virtual void placeEditors() {}
  // The grid's object attached to its child windows, so that their
  // messages reach it, and detached.
  void insertOtherObjects(EXTCompInfo* eci) override;
  void removeOtherObjects(EXTCompInfo* eci) override;
  // The cells are drawn in the cell area.
  HWNDstruct* hwnd() override { return mCellArea ? mCellArea : mHwnd; }
  void checkScrollToView();
  // Scrolls by a scroll bar code (0 back one, 1 on one, 2 and 3 a page, 4 and 5 to pos, 6 top, 7 bottom).
  intptr_t scroll(bool vertical, uintptr_t code, intptr_t pos) override;
  // The window's scroll bar of a direction shows the grid's position:
  // range 0 to the rows (columns) that scroll, a page of those in view.
  void showScrollPos(bool vertical);
  // Both bars of the cell area.
  void updateScrollRange();
  // The last position of a direction: the first from which every row
  // (column) to the end is in view whole (the last row when none fits).
  int32_t lastScrollPos(bool vertical);
  bool doRowExtend();
  void invalCell(int32_t row, int32_t col);
  void invalRow(int32_t row);
  // The whole row across the cell area; the corner in the frame (while
  // both bands show); every window of the grid redrawn now or (deferred)
  // by the next paint pass.
  void invalRowFast(int32_t row);
  void invalTopLeftCorner();
  void updateAllWindows(bool deferred);

  int32_t mFixedCols = 1, mFixedRows = 1;
  int32_t mRowHeight = 16, mColWidth = 40;
  static constexpr int32_t kInitialRows = 16, kInitialCols = 3;
  int32_t mRows = kInitialRows, mCols = kInitialCols;
  sizeChain mColSizes, mRowSizes;
  uint8_t mRowSelect = 0;
  uint8_t mUniformRows = 1;
  uint8_t mColResize = 1, mRowResize = 0;
  EXTqlist* mList = nullptr;
  int32_t mCurCol = 1, mCurRow = 1;
  uint8_t mOwnList = 1;
  uint8_t mAutoExtend = 0;
  int32_t mFontHeight = 2;
  uint32_t mGridLineColor = GDI_COLOR_3DFACE, mGridColor2 = GDI_COLOR_3DFACE;
  int32_t mVPos = 0, mHPos = 0;  // scroll positions: non-fixed rows and columns
  // The top band of fixed rows, the left band of fixed columns, the cell
  // area with the scroll bars: child windows of the frame.
  HWNDstruct* mTopBand = nullptr;
  HWNDstruct* mLeftBand = nullptr;
  HWNDstruct* mCellArea = nullptr;
  // The windows createChildHWND made, destroyed with the grid.
  std::vector<HWNDstruct*> mOwnWindows;
  // A border being dragged: its column (row) index, -1 for the other
  // direction, and the mouse's last x (y).
  int32_t mDragCol = -1, mDragX = 0;
  int32_t mDragRow = -1, mDragY = 0;
  // The guide line a border drag shows across the cells: a line of the
  // grid line colour that inverts what it crosses (drawn twice, it is gone).
  static void sShowHiliteLine(HDCstruct* dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  // The dragged border's place in the cell area, across for a row's (false
  // when no drag runs).
  bool dragLineAt(int32_t& at, bool& across) const;
  // The drag codes of a drag over the grid beginning and ending, and the
  // width of the frame the cell area shows meanwhile.
  static constexpr uintptr_t kDragHighlight = 5, kDragUnhighlight = 6;
  static constexpr int32_t kDropFrame = 2;
  bool mDropHighlight = false;
  static bool sMouseTracking;
  static bool sCheckScrollToView;
  static bool sGenerateClickEvent;
  static int16_t sDoingCellChanged;
  static constexpr int32_t kMinSize = 6;
  static constexpr int32_t kEdgeSlack = 2;
};

// ---------------------------------------------------------------- standard fields of the cell editors

// The lines a text shows in a width: each ends at a return and, when
// wrapping, after the last space that still fits (a word wider than the
// width breaks where it passes it). Each line's first and past-last byte
// (the return left out), and whether a break rather than a return ends it.
struct gridTextLine {
  int32_t start = 0, end = 0;
  bool wrapped = false;
};
std::vector<gridTextLine> gridTextLines(HDCstruct* dc, const std::string& text, int32_t width, bool wrap);

// The entry fields the grids' cell editors are made of. An editor has a
// window of its own, a child of its grid's cell area that the grid lays
// over the cell; mBox is the part of it the editor draws in (in its own
// coordinates). The grid hands it the keys while it is open.
class tqfEdit : public tqfBaseFld {
 public:
  explicit tqfEdit(HWNDstruct* hwnd) : tqfBaseFld(hwnd) {}
  void paint(HWNDstruct*, WNDpaintStruct* ps) override { paintBox(ps->dc, mBox); }
  // A button down puts the caret at the character nearest the point
  // (in the box's coordinates); 1 when taken.
  intptr_t mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key, qpoint* pt) override;
  // Edits the text by a key down: 1 when the key was used; a disabled
  // field only moves its caret.
  intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) override;
  bool processDataMsgs() override { return false; }
  void setDefaults() override;
  void inval() override;
  void killFocus() override;
  // Both ends kept within the text; the grids pass 0 and 100000000 to select all.
  virtual void setSelection(int32_t start, int32_t end);
  // Replaces the text (the selection goes to its end).
  void setText(const uint8_t* chars, int32_t length);
  const std::vector<uint8_t>& text() const { return mText; }
  // The edit menu's state and commands (the clipboard holds text).
  void editMenuState(editState& state);
  void editCommand(int32_t command);
  // Paints the text inside r from the left text margin, lowered by the
  // text top adjustment, a line a return, from the first line shown, with
  // the selection or the caret while focused.
  void paintBox(HDCstruct* dc, const qrect& r);
  // Whether the selection's highlight is one line high; else a text of
  // one line is highlighted the whole height of its box (an entry field's).
  virtual bool adjustHighlightRect() const { return false; }
  // The pixels from one line to the next, and the first line shown.
  virtual int32_t lineStep() const { return 0; }
  virtual int32_t firstLine() const { return 0; }

  // Where a line of the text starts in r: from the left text margin, or
  // right or centre aligned.
  static constexpr int32_t kAlignRight = 1, kAlignCentre = 2;
  int32_t lineLeft(HDCstruct* dc, const qrect& r, const std::string& line) const;

  // The lines of its text in a box (wrapped at its width with mWrap).
  std::vector<gridTextLine> lines(HDCstruct* dc, const qrect& r) const;
  qrect mBox{};
  // Lines wrap at the box's width (a multi-line cell's editor).
  bool mWrap = false;
  int32_t mAlignment = 0;  // 0 left, kAlignRight, kAlignCentre
  std::vector<uint8_t> mText, mUndo;
  int32_t mSelStart = 0, mSelEnd = 0;
  int32_t mLeftMargin = 1;
  int32_t mTextTop = 0;
  int32_t mFillPat = 0;

 protected:
  void replaceSelection(const uint8_t* chars, size_t count);
};

// The multi-line entry field: Return breaks the line when it is multi-line.
class tqfEditMul : public tqfEdit {
 public:
  explicit tqfEditMul(HWNDstruct* hwnd) : tqfEdit(hwnd) {}
  intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) override;
  intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;
  virtual void scrollTo(int32_t h, int32_t v, uint8_t redraw);
  // The lines shown: the first and how many; answers 1.
  virtual int32_t getVisLines(HWNDstruct* hwnd, int32_t& first, int32_t& count);
  // Its lines as shown (wrapped with mWrap), how many, and the one the
  // caret (the selection's end) is on, from 0.
  std::vector<gridTextLine> shownLines() const;
  int32_t lineCount() const;
  int32_t caretLine() const;
  int32_t lineStep() const override { return mLineHeight; }
  int32_t firstLine() const override { return mLineHeight > 0 ? mVScroll / mLineHeight : 0; }

  uint8_t mMultiLine = 1;
  int32_t mLineHeight = 13;
  int32_t mHScroll = 0, mVScroll = 0;
};

// The drop list: a list of choices, one line current, dropped open below
// the field by Space (or Return, or a click) and closed by a choice,
// Return or Escape.
class tqfDroplist : public tqfBaseFld {
 public:
  explicit tqfDroplist(HWNDstruct* hwnd) : tqfBaseFld(hwnd) {}
  ~tqfDroplist() override;
  void paint(HWNDstruct*, WNDpaintStruct* ps) override { paintBox(ps->dc); }
  intptr_t mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key, qpoint* pt) override;
  intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) override;
  bool processDataMsgs() override { return false; }
  intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;
  void inval() override;
  // Takes a copy of the list of choices; its widest line sets mListWidth.
  void setList(EXTqlist* list);
  // The text of a line's first column.
  std::string getListColumn(int32_t line) const;
  int32_t currentLine() const { return mList ? mList->getCurRow() : 0; }
  void setCurrentLine(int32_t line);
  void drop();
  // The end of a drop-down: chosen tells whether a line was taken.
  void dropListEnd(bool chosen);
  // Where the list drops down: below the rectangle answered here.
  virtual void getPopUpRect(qrect* r);
  // The field (its current line and arrow) and, while open and without a
  // pop-up window, its list below.
  virtual void paintBox(HDCstruct* dc);
  // The open list's lines inside list (in the pop-up window's coordinates,
  // or below the box without one).
  void paintList(HDCstruct* dc, const qrect& list);
  // The pop-up window shown below the box while the list is open, as wide
  // as getPopUpRect says and as deep as the lines shown; hidden once closed.
  void placePopup();
  // The line of the open list under a point, 0 when none.
  int32_t lineAt(const qpoint& pt);

  qrect mBox{};
  EXTqlist* mList = nullptr;
  // The window the list drops down in (the grid's, shared by its drop
  // list and combo box); none: the list is drawn below the box.
  HWNDstruct* mPopup = nullptr;
  int16_t mLinesShown = 5;
  uint8_t mOpen = 0, mCancel = 0;
  bool mChoiceChanged = false;  // a line was chosen (or a combo box's text typed) since loading
  int32_t mListWidth = 0;
  int32_t mLineHeight = 15;
  int32_t mTopLine = 1;  // the first line the open list shows
};

// The combo box: a drop list with an entry field for its text.
class tqfCombobox : public tqfDroplist {
 public:
  explicit tqfCombobox(HWNDstruct* hwnd) : tqfDroplist(hwnd), mEdit(hwnd) {}
  intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) override;
  void inval() override;
  // Selects the line whose text is the entry's (none when no line matches).
  void setLineFromEdit(bool redraw);
  void setTextTopAdjustment(int32_t pixels) { mEdit.mTextTop = pixels; }
  // The drop list's painting with the entry's text in place of the line's.
  void paintBox(HDCstruct* dc) override;
  tqfEdit mEdit;
};

// ---------------------------------------------------------------- string grid

class tqfStringGridEdit;

class tqfStringGrid : public tqfGrid {
 public:
  explicit tqfStringGrid(HWNDstruct* hwnd);
  ~tqfStringGrid() override;
  intptr_t udAttrib(uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;
  intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) override;
  void setup() override;
  void setDefaults() override;
  // The grid's focus; the first time (the editor never loaded) the first
  // cell past the fixed ones becomes current, and an enabled grid that
  // extends itself and has no line of data gets its first one. Then the
  // editor takes the focus (without one, or without cells, the grid's
  // own look shows it). Not re-entered (the editor's focus asks the
  // grid's).
  void setFocus() override;
  static bool inSetFocus;
  // Puts the current cell's text into the editor, all of it selected and
  // scrolled to its start; loading it also marks the editor loaded (on
  // every move, and on Escape there).
  void setEditorText();
  virtual void loadEditorText();
  // The grid's focus, then the editor's.
  void killFocus() override;
  void paintFixedCell(HWNDstruct* hwnd, HDCstruct* dc, qrect* r, int32_t row, int32_t col) override;
  void paintCell(HDCstruct* dc, qrect* r, int32_t row, int32_t col, bool current) override;
  // Fixed cells are framed with the raised heading border.
  void startPaint(HDCstruct* dc) override;
  WNDborderStruct mHeadingBorder;
  intptr_t notify(uintptr_t code) override;
  // The column widths as text ("40,T,90": T the default width) and back.
  std::string columnWidths() const;
  void setColumnWidths(const std::string& text);
  // The width a column's name needs (its heading text and 9 pixels).
  int32_t nameWidth(int32_t col);
  // The row and column size records as the column-settings list (15
  // columns: kind 1 rows, kind 2 columns) and back.
  void saveUserDefinedColsWidths();
  void restoreUserDefinedColsWidths();
  EXTqlist* mColumnSettings = nullptr;
  // The row or column count set as a property (a column count also kept
  // as mSavedColCount).
  void setCount(bool columns, int32_t n);
  int32_t mSavedColCount = kInitialCols;
  // Moves the current cell by a key; true when taken.
  bool doCellKey(EXTwndKey* key);
  // The cell's text with its colours drawn inside r.
  void drawCellText(HDCstruct* dc, const qrect& r, const uint8_t* text, int32_t length, int32_t alignment,
                    uint32_t textColour);
  // The editor of the current cell, made by setup; the data grid's
  // editors derive from the string grid's.
  virtual tqfStringGridEdit* makeEditor();
  virtual void dropListFinished() {}
  // A navigation key moved the current cell to another row.
  virtual void cellKeyMovedRow() {}
  // Whether the user may make a column's cells current, and whether any
  // column past the fixed ones may be.
  virtual bool selectable(int32_t) { return true; }
  bool anySelectable() {
    for (int32_t c = mFixedCols + 1; c <= mCols; ++c)
      if (selectable(c)) return true;
    return false;
  }
  // The edit menu's messages go to an open cell editor.
  intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;
  virtual bool editorOpen() const { return false; }
  // The space between a cell's top and its text: half of what the
  // default row height gives the font more.
  int32_t textInset() const { return (mRowHeight - mFontHeight) / 2; }
  tqfStringGridEdit* mEdit = nullptr;
};

// The string grid's edit box: single-line unless the data grid makes it
// multi-line; the text sits vertically centred in a cell taller than the
// font, the band above it painted in the editor's colours.
class tqfStringGridEdit : public tqfEditMul {
 public:
  tqfStringGridEdit(HWNDstruct* hwnd, tqfStringGrid* grid);
  void setDefaults() override;
  intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) override;
  void setFocus() override;
  // Its window: the band its border paints, then the text below it.
  void paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Always redrawn, whatever the caller asks.
  void scrollTo(int32_t h, int32_t v, uint8_t) override { tqfEditMul::scrollTo(h, v, 1); }
  int32_t getVisLines(HWNDstruct* hwnd, int32_t& first, int32_t& count) override;
  intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;

  tqfStringGrid* mGrid;
  uint8_t mTextLoaded = 0;
  uint8_t mAdjustHighlight = 0;
};

// The string grid's drop list and combo box editors: the navigation keys
// go to the grid's cells, the end of a drop-down to the grid.
class tqfStringGridDroplist : public tqfDroplist {
 public:
  tqfStringGridDroplist(HWNDstruct* hwnd, tqfStringGrid* grid) : tqfDroplist(hwnd), mGrid(grid) {}
  intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) override;
  void killFocus() override;
  void getPopUpRect(qrect* r) override;
  intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;
  tqfStringGrid* mGrid;
};

class tqfStringGridComboBox : public tqfCombobox {
 public:
  tqfStringGridComboBox(HWNDstruct* hwnd, tqfStringGrid* grid);
  intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) override;
  void getPopUpRect(qrect* r) override;
  intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;
  tqfStringGrid* mGrid;
};


// ---------------------------------------------------------------- data grid and its editors

class tqfDataGrid;

// The data grid's text editor: laid over the current cell of text and
// loaded with it on every move (all of it selected), modified once the
// user changed its text.
class tqfDataGridEdit : public tqfStringGridEdit {
 public:
  tqfDataGridEdit(HWNDstruct* hwnd, tqfDataGrid* grid);
  intptr_t mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key, qpoint* pt) override;
  intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) override;
  // An edit menu command that changed the text marks it modified.
  intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;
  // The highlight is one line high while the grid's cells hold one line.
  bool adjustHighlightRect() const override;
  tqfDataGrid* mDataGrid;
  bool modified = false;
};

// The data grid's drop list: the editor of boolean cells, list-valued
// cells and drop-list columns. In check-box mode (a boolean cell of a grid
// with check boxes) it is drawn as the check box and a click toggles it.
class tqfDataGridDroplist : public tqfStringGridDroplist {
 public:
  tqfDataGridDroplist(HWNDstruct* hwnd, tqfDataGrid* grid);
  void killFocus() override;
  void paintBox(HDCstruct* dc) override;
  intptr_t mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key, qpoint* pt) override;
  tqfDataGrid* mDataGrid;
  uint8_t mCheckBoxMode = 0;
};

// The data grid's picture editor: laid over a current picture or icon
// cell, it shows the cell as the grid draws it; the grid keeps its keys
// and its clicks (the click goes with the button up, Return is a click).
class tqfDataGridPicture : public tqfBaseFld {
 public:
  tqfDataGridPicture(HWNDstruct* hwnd, tqfDataGrid* grid) : tqfBaseFld(hwnd), mDataGrid(grid) {}
  void paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  intptr_t mouse(HWNDstruct*, uint32_t, EXTwndKey*, qpoint*) override { return 0; }
  intptr_t key(HWNDstruct*, uint32_t, EXTwndKey*) override { return 0; }
  bool processDataMsgs() override { return false; }
  tqfDataGrid* mDataGrid;
};

class tqfDataGrid : public tqfStringGrid {
 public:
  explicit tqfDataGrid(HWNDstruct* hwnd);
  intptr_t udAttrib(uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;
  intptr_t mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key, qpoint* pt) override;
  intptr_t key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) override;
  // The messages of the editors' windows and of the pop-up go to them.
  intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override;
  void insertOtherObjects(EXTCompInfo* eci) override;
  void removeOtherObjects(EXTCompInfo* eci) override;
  void placeEditors() override;
  // The cells are about to move (a border dragged, widths set): the
  // editor is out of sight until it is placed again.
  void cellsChanging() override;
  // Hides the current editor and forgets it as current.
  void hideControl();
  // The editor whose window hwnd is, null for any other window.
  tqfBaseFld* editorOf(HWNDstruct* hwnd) const;
  // A message of an editor's window or of the pop-up: painted by the
  // editor, a click on the box handled as one on its cell, a click on the
  // pop-up given to the open list.
  intptr_t editorMessage(tqfBaseFld* editor, HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                         EXTCompInfo* eci);
  void paintFixedCell(HWNDstruct* hwnd, HDCstruct* dc, qrect* r, int32_t row, int32_t col) override;
  void paintCell(HDCstruct* dc, qrect* r, int32_t row, int32_t col, bool current) override;
  void paintCurrentCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) override;
  bool setCurrentCell(int32_t row, int32_t col, bool redraw, bool force) override;
  void checkList() override;
  intptr_t getData(EXTCompInfo* eci) override;
  void dataChanged(bool changed) override;
  int32_t getModifiedState() override;
  void killFocus() override;
  void getCellData(int32_t row, int32_t col, EXTfldval& value) override;
  // Class-level design messages about the column properties.
  static intptr_t fmtUdAttrib(uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);
  // The column the design messages act on, counted from 1 (bundle-wide).
  static int32_t sLastDesignCol;
  static bool designCanAssign(int32_t id);
  static intptr_t designGet(int32_t id, EXTCompInfo* eci);
  static void designSet(int32_t id, EXTCompInfo* eci);

  // The list column a grid column shows (its data column, else itself).
  int32_t listColumn(int32_t col) const;
  int32_t listRow(int32_t row) const { return row - mFixedRows; }
  int32_t columnType(int32_t col) const;
  // A date cell's text in the display format of a kind (gGetFormat):
  // false when there is none or the value is no date.
  bool dateText(EXTfldval& date, int32_t kind, EXTfldval& out);
  // The text of a date cell read as a date in that display format.
  bool dateOfText(EXTfldval& text, int32_t kind);
  sizeEntry& columnRecord(int32_t col);
  bool enterable(int32_t col);
  // Stores the text editor's changed text into the current cell; the
  // editor stays over it. False when nothing was stored.
  bool validateAndStoreCellData();
  // Toggles a boolean cell shown as a check box (the mouse's press then
  // moves no further).
  bool checkboxClick(int32_t row, int32_t col);
  // Set while a button-down in the cell area is handled outside row
  // selection: the press that enters a check box cell toggles it.
  static bool sCurMovingOnMouse;
  // The text the header of a column shows.
  void headerText(int32_t col, EXTfldval& out);

  tqfStringGridEdit* makeEditor() override;
  tqfDataGridEdit* mTextEdit = nullptr;  // the editor setup made (mEdit)
  void loadEditorText() override;
  // The text editor lies over the current cell, loaded with it: a data
  // cell of text (a picture cell has no editor) outside design mode.
  bool editing() const { return mTextEdit && mCurrentControl == mTextEdit && textCell(); }
  bool textCell() const;
  // Loads the current cell into the text editor and gives it the cell's
  // state (its colours, font and whether it takes entry).
  void loadTextEditor();
  void setControlState();
  // The grid enabled or disabled: the editor follows (read-only while the
  // grid is disabled or inactive).
  void udVisChanged();
  // The editor of the current cell chosen and the grid's own, then the
  // editor given the focus.
  void setFocus() override;
  // The colours a data cell is painted in (the column's, or the
  // highlight's on a selected row).
  void cellColours(int32_t row, int32_t col, uint32_t& back, uint32_t& text) const;
  bool editorOpen() const override { return editing(); }
  // The drop list and combo box editors (made with the text editor), and
  // the editor of the current cell: the text editor unless the cell's type
  // or its column's cell type asks for one of them.
  tqfDataGridDroplist* mDropListEdit = nullptr;
  tqfStringGridComboBox* mComboEdit = nullptr;
  // The window the drop list's and the combo box's lists drop down in.
  HWNDstruct* mDropListPopup = nullptr;
  tqfBaseFld* mCurrentControl = nullptr;
  bool choosing() const {
    return mCurrentControl && (mCurrentControl == mDropListEdit || mCurrentControl == mComboEdit);
  }
  // The picture editor over a current picture or icon cell.
  tqfDataGridPicture* mPictureEdit = nullptr;
  bool picturing() const { return mPictureEdit && mCurrentControl == mPictureEdit && pictureCell(); }
  bool pictureCell() const;
  // With multi-line cells: the current row as high as the editor's lines
  // (at most 5; past them the editor scrolls to its caret), never lower
  // than the default row height.
  static constexpr int32_t kMaxEditorLines = 5;
  void fitRowToEditor();
  // With multi-line cells: the current row as high as its picture when
  // that is higher (at most 200 pixels).
  static constexpr int32_t kMaxPictureRow = 200;
  void fitRowToPicture();
  // The height of a cell's picture (at most 200 pixels), 0 without one.
  int32_t pictureHeight(int32_t row, int32_t col);
  // The height a cell of so many lines of text needs (lines past five scroll).
  int32_t linesHeight(int32_t lines) const;
  // With multi-line cells: the height the row's cells need (their
  // pictures and lines of text), the current column's left out when asked;
  // never below the default row height.
  int32_t getRowMaxHt(int32_t row, bool skipCurrentColumn);
  // The lines a cell's text takes wrapped at its column's width, counted
  // in mMeasureEdit (made hidden with the editors, 100 pixels high).
  int32_t getTmpLnCnt(int32_t col, int32_t row);
  void makeMeasureEdit(HWNDstruct* cells);
  // A multi-line cell's text laid out in mMeasureEdit over the cell and,
  // when it takes more than one line, painted by it (false: not painted).
  bool paintWrapped(HDCstruct* dc, const qrect& cell, const std::string& t, int32_t alignment, uint32_t back,
                    uint32_t text);
  static constexpr int32_t kMeasureHeight = 100;
  tqfDataGridEdit* mMeasureEdit = nullptr;
  tqfDroplist* chooser() const { return static_cast<tqfDroplist*>(mCurrentControl); }
  void setCurrentControl();
  // The rectangle the drop list or combo box takes over a cell: its inside.
  static qrect chooserRect(const qrect& cell) { return qrect{cell.top + 1, cell.left + 1, cell.bottom - 1, cell.right - 1}; }
  // The string grid's defaults, then the combo box's text lowered for the
  // font the grid now knows.
  void setDefaults() override;
  // Loads the current cell into the drop list or combo box.
  void setControlData();
  // The current editor disabled while whole rows are selected or where its
  // cell takes no entry (the cell's value given).
  void enableCurrentControl(const EXTfldval& cell);
  // The column's cell type (0 by data type, 1 combo box, 2 drop list, 3 icon).
  int32_t getCellDataType(int32_t col) const;
  // The list the column's picker list name names, in value; false when none.
  bool getCellPickerList(EXTfldval& value, int32_t col);
  // Stores the drop list's or combo box's choice into the current cell.
  bool storeChoice();
  void dropListFinished() override;
  // A picture value drawn at its own size into a cell.
  void drawPicture(HDCstruct* dc, const qrect& r, EXTfldval& value);
  // An icon drawn into a cell at its default size by an alignment, in a
  // mode and disabled or not: an icon cell's (cell type kCellTypeIcon),
  // or the check box of a boolean cell (mode kCheckedMode when checked).
  // False (nothing drawn) for icon 0 or one the form's pages do not hold.
  static constexpr int32_t kCellTypeIcon = 3, kCheckBoxIcon = 206, kCheckedMode = 1;
  bool drawIcon(HDCstruct* dc, const qrect& r, int32_t iconId, int32_t alignment, int32_t mode = 0,
                bool disabled = false);
  // A boolean's check box inside r: the check box icon, else a box drawn
  // here.
  void drawCheckBox(HDCstruct* dc, const qrect& r, bool checked, bool greyed);
  // The current cell's click (or double click) event, the grid counted
  // as changed when markModified; a key moving the selected row is its
  // click.
  void sendClickEvent(bool single, bool markModified);
  void cellKeyMovedRow() override {
    if (mRowSelect) sendClickEvent(true, false);
  }
  bool selectable(int32_t col) override {
    if (!mUserDefinedCols) return true;
    const auto it = mColSizes.find(col - 1);
    return it == mColSizes.end() || it->second.selectable;
  }
  EXTqlist* mColumnNames = nullptr;
  // The column names as one text joined by "," (-366), and set from one.
  std::string getColumnNames() const;
  void setColumnNames(const std::string& text);
  // The column settings (property 3): the string grid's list, and a list
  // given to apply (false when the value is no list).
  void getUDsettings(EXTfldval& out);
  bool setUDsettings(const EXTfldval& value);
  uint8_t mMultiLineCells = 0;
  uint8_t mUserDefinedCols = 1;
  int16_t mPropColumn = -1;
  std::string mTrueText = "true", mFalseText = "false";
  // The texts boolean cells show (and their drop list offers).
  void setBooleanStrings(const std::string& falseText, const std::string& trueText) {
    mFalseText = falseText;
    mTrueText = trueText;
    inval();
  }
  uint8_t mCheckBoxes = 0;
  int32_t mDateFormat = 0;
  // The option picture cells hand their editor (property 4).
  uint8_t mPictureEditOption = 0;
  // The button went down on the current picture cell.
  bool mPictureDown = false;
  // The editor was hidden while the cells changed and not shown since.
  uint8_t mRefocusPending = 0;
  // Set once the grid made a cell current: a later move asks the form for
  // the focus.
  uint8_t mCurCellSet = 0;
  ~tqfDataGrid() override;
};

}  // namespace webgrid
