#pragma once
// The icon array's model and layout: a list's lines shown as a grid of
// entries, each an icon with an optional text, in a large view (icon
// above text), a small view (icon beside text) or one row of square
// cells; the cell sizes of each view, the rectangles of an entry, the
// visible part of the grid, hit tests and scrolling an entry into view.

#include <cstdint>
#include <string>
#include <vector>
#include <memory>

#include "core/data/qlist.h"
#include "core/iface/locptype.h"
#include "fields/evcodes.h"
#include "fields/fldwndmsgs.h"
#include "fields/tqfld.h"

class crbtype;
struct tCPLXsaved;

class FLDdragDrop;

class tqfIconArray : public tqfld {
 public:
  static constexpr int32_t kKind = 1056;
  // The array's flags.
  enum : uchar { kMultiSelect = 0x01, kPictureEntries = 0x02, kDropFeedback = 0x04, kLook97 = 0x08 };
  // The view's flags.
  enum : uchar { kSmallIcons = 0x01, kShowText = 0x02, kSingleRow = 0x10, kOwnsList = 0x20 };
  // The default width of an entry's text in the small view.
  static constexpr const char* kTextWidthSample = "WWWWWWWWW";

  tqfIconArray(FLDcreateStruct* create, uchar singleRow);
  ~tqfIconArray() override;
  bool setup(FLDcreateStruct* create) override;
  // Nothing is erased: the entries cover the field.
  bool eraseBackGround(HWNDstruct*, HDCstruct*) override { return true; }

  uchar arrayflags() const { return arrayFlags; }
  void setarrayflags(uchar flags) { arrayFlags = flags; }
  uchar viewflags() const { return mViewFlags; }
  void setLargeIconView(uchar showText);
  void setSmallIconView(uchar showText);
  // The cell size and (but in a single row) the column count from the
  // view; with redraw, the scroll ranges and the field afresh.
  void newIconView(uchar apply, uchar redraw);
  void settextwidth(int16_t w) { mTextWidth = w; }

  // The list shown (owned: destroyed with the next or the field), its
  // icon and text columns.
  void setList(qlist list, uchar owns, int16_t iconColumn, int16_t textColumn);
  int32_t lineCount();
  qlist& list() { return mList; }
  int32_t rowCount();
  int16_t columncount() const { return mColumnCount; }
  int16_t cellwidth() const { return mCellWidth; }
  int16_t cellheight() const { return mCellHeight; }

  // --- geometry ---
  // The rectangles of the cell at a 0-based row and column of the grid
  // (text only while texts show).
  void getEntryRectangles(int32_t row, int32_t col, qrect& entry, qrect& icon, qrect& text) const;
  // The visible columns and rows (1-based); all 0 without a window.
  void getVisRange(int32_t& firstCol, int32_t& lastCol, int32_t& firstRow, int32_t& lastRow) const;
  // A line's row and column from the first visible ones; false when it is
  // not in view.
  bool zeroBasedRowColFromLineNumber(int32_t line, int32_t& row, int32_t& col) const;
  // The line under a client point (absolute: a point of the grid), 0 for
  // none; row and column from the first visible ones.
  int32_t getListEntryFromPoint(const qpoint& point, int32_t& row, int32_t& col, bool absolute);
  // Whether a point of a line's cell is beside its icon and text.
  bool checkIfInWhiteSpace(int32_t line, qrect text, const qrect& icon, const qpoint& point);

  // --- painting ---
  // The visible rows of the update area, row by row: their background,
  // then each entry.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Whether a line shows selected: its selection flag with multiple
  // selection, else being the current line.
  bool isselected(int32_t line);

  // --- selection, mouse and keys ---
  // A line made current (and with multiple selection its flag set or
  // cleared), its entry and the old current one redrawn.
  void selectLine(int32_t line, bool select);
  void selectAllLines(bool select);
  // The block of the grid between two entries selected, to last.
  void selectRangeOfEntries(int32_t from, int32_t to);
  // A click selects the entry under it (with multiple selection, shift a
  // block from the last click, control toggles one); in no entry, with
  // multiple selection, nothing stays selected. Event 5 follows a change.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The arrows move through the grid (up and down a row), home and end to
  // the first and last entry, shift extending with multiple selection.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // A line selection queued by a method (event 112), as a list field
  // takes it.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // Redraws one entry when it shows.
  void drawSingleEntry(int32_t line);

  // --- scrolling ---
  void setUpScrollRange(uchar force);
  // Scrolls the cell at a 0-based row and column into view: to the start
  // (alignStart) or the end of the view; extent, when not 0, the width of
  // the entry counted.
  void doScrollToView(int32_t row, int32_t col, bool alignStart, int16_t extent);

  // --- the class record and the notation ---
  static constexpr int32_t kFieldType = 25;
  static tqfIconArray* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // Takes the columns of a class record row (data item at loc).
  void fromrecord(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  void udSaveField(crbtype* row) override;
  // 212 texts shown, 272 the flat look, 273 entries deletable, 274 small
  // icons, 275 laid out again on a resize, 276 the editor's most
  // characters, 277 the text width, 278 drop feedback, 279 editing the
  // current line, 443 the data name, 463 multiple selection, 500 the list,
  // 501/502 the first and last selected line, 1075/1076/1080 the icon,
  // text and overlay columns.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  void udSetData(uchar redraw) override;
  // The list of the variable the data name names, bound again.
  void checkList();
  uchar noDelete = 0, noTextEdit = 0, relayoutOnResize = 0, clickEvents = 0;
  int16_t maxEditChars = 255;
  int16_t overlayColumn = 0;
  int16_t iconcolumn() const { return mIconColumn; }
  int16_t textcolumn() const { return mTextColumn; }
  int16_t textwidth() const { return mTextWidth; }

  // --- messages (1025: the sub-codes derived arrays answer too) ---
  static constexpr int32_t kMsgArray = fldwndmsgs::kMsgClassOwn;
  enum : intptr_t {
    kSubDelete = 0,       // delete the selected entries
    kSubReturn = 1,       // the Return key: event 6
    kSubDoubleClick = 2,  // a double click on a selected entry: event 6
    kSubMayEdit = 3,      // may the line's text be edited (record: tqfEditListColumn::commit)
    kSubApply = 4,        // the edited text to apply (1 accepted)
    kSubEditEnd = 5,      // editing ended
    kSubClick = 6,        // the click notification: event 5
  };
  static constexpr int32_t kEvClick = ::kEvClick, kEvDouble = 6, kEvWillDelete = 63, kEvDeleted = 64, kEvMayEdit = 65,
                           kEvApplyText = 66, kEvEditEnded = 67;
  static constexpr short kParmLine = 21, kParmText = 22;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // 1029 the font changed, 1038/1039 the Edit menu's Select All, 1041
  // the line under a point.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // A right click (or the menu key): an open editor applies first (the
  // menu waits while it stays open); the entry under the point becomes
  // the selection unless it is selected; white space with multiple
  // selection deselects all. Then the base shows the menu.
  int32_t contextMenuRequest(struct FLDcontextMenuRequest& request) override;
  // The entry a right click names (the menu key: the current one, its
  // point moved onto it); false when none, or in a text entry's white
  // space.
  bool handleFldRbuttonDown(struct FLDcontextMenuRequest& request, int32_t& line);
  // Drags start from a selected entry (not from its white space) and
  // carry the list; with drop feedback a drop shows the entry it goes on.
  // The drag picture: the entry pressed (the first selected one) as it
  // shows, with a count line below for more than one entry.
  bool makeDragImage(FLDdragDrop& drag);
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  int32_t overmouseline() const { return mOverMouseLine; }
  // The rubber band: a press on white space of a multiple-selection array
  // that shows its texts deselects all, and dragging selects the entries
  // the band covers (a small view's entry from the middle of its icon to
  // its right edge, a large view's from a third into its icon to a third
  // before its text's end); its rectangle in list coordinates, drawn in
  // the field while it is on.
  bool bandselecting() const { return mBandSelecting; }
  // The flat look without texts tracks the mouse: the entry under it is
  // hot (drawn raised; a selected entry sunken) while the field holds the
  // mouse, until it leaves the field or a button goes down (0: none).
  int32_t hotline() const { return mHotLine; }
  const qrect& bandrect() const { return mBandRect; }
  // Whether the band covers the entry at a 0-based row and column.
  bool includeLineInDragSelection(const qrect& band, int32_t row, int32_t col) const;
  // The edit delay: a plain click on a selected entry's text that may be
  // edited arms it at the release; it ends in the editor after a third of
  // a second (kEditTimer), and a click, double click or key cancels it.
  static constexpr unsigned kEditTimer = 1207;
  static constexpr unsigned long kEditDelayMs = 333;
  void clearEditTimer();
  void editDelayOver();
  bool editarmed() const { return mEditArmed; }
  int32_t pendingeditline() const { return mPendingEditLine; }
  // Opens the in-place editor over a line's text; false when it cannot.
  bool editText(int32_t line);
  int32_t editline() const { return mEditLine; }

 protected:
  // The icon part and the text part of an entry (derived fields draw
  // their own).
  virtual void drawEntryIcon(HDCstruct* dc, int32_t line, const qrect& icon, bool selected);
  virtual void drawEntryText(HDCstruct* dc, int32_t line, const qrect& text, bool selected);
  // Whether the entries being drawn make a drag's image.
  bool drawingdragimage() const { return mDrawingDragImage; }

 private:
  int32_t clientwidth() const;
  int32_t clientheight() const;
  int32_t scrollpos(short bar) const;

  uchar arrayFlags = 0;
  bool mDrawingDragImage = false;
  uchar mViewFlags = kSmallIcons;
  int16_t mTextWidth = 0;
  int16_t mTextHeight = 0;
  int16_t mColumnCount = 1;
  int16_t mCellWidth = 0, mCellHeight = 0;
  int16_t mIconColumn = 1, mTextColumn = 2;
  qlist mList;
  int32_t mShiftAnchor = 0, mKeyShiftAnchor = 0;
  int32_t mEditLine = 0;
  // The entry a drop over the array shows (0: none).
  int32_t mOverMouseLine = 0;
  // The scroll state parked while a complex grid paints its rows.
  std::unique_ptr<tCPLXsaved> mSavedState;
  int32_t mPendingEditLine = 0;
  bool mEditArmed = false;
  qpoint mDownPoint{0, 0};
  static constexpr int32_t kDragSlop = 3;
  locptype mLoc;
  // Between a press and its release: a control-click's line, toggled at
  // the release (selected instead at the first move), and a press on a
  // selected entry, alone selected at the release unless the press drags.
  int32_t mPendingToggleLine = 0, mPendingSoleLine = 0;
  bool mTracking97 = false;
  int32_t mHotLine = 0;
  qpoint mTrackPoint{0, 0};
  void start97Tracking(const qpoint& at);
  // A message while tracking: true when it was the tracking's alone.
  bool continue97tracking(unsigned msg, const qpoint* at);
  void stop97Tracking();
  void hilite97(int32_t line);
  // The flat look's frame of an entry: sunken when pressed, else raised
  // when hot; the frame inset by it.
  void draw97buttonFrame(HDCstruct* dc, qrect& frame, bool pressed, bool hot);
  bool mBandSelecting = false, mBandHidden = false;
  qpoint mBandAnchor{0, 0};
  qrect mBandRect{0, 0, 0, 0};
  // A point of the client area in list coordinates, and a rectangle of
  // list coordinates in the client area's.
  qpoint tolist(const qpoint& at) const;
  qrect toclient(const qrect& r) const;
  bool startDragSelection(const qpoint& at, bool modifier);
  void processMouseMove(const qpoint& at, qkey* k, uchar mayRunMethods);
  void processMouseUp(qkey* k, qpoint* at, uchar mayRunMethods);
  void controlClickSelect();
  // The click notification (event 5 through the field's events).
  void notifyClick(qkey* k, qpoint* at, unsigned msg, uchar mayRunMethods);
  bool userfield() const { return (state(3) & kState3UserDefined) != 0 && !(state(2) & kState2Design); }
  // The selected entries deleted (sub-code 0).
  void deleteSelected();
  // The current line's cell scrolled into view (to its end).
  void showcurrent();
  // The type-ahead search's look for a line whose text has the pieces,
  // from line 1 or on from the current line (back with backwards): it
  // becomes the only selected line, shown, and the click is told.
  bool listSearch1(const std::vector<std::string>& pieces, bool backwards, bool fromCurrent, qkey* k,
                   uchar mayRunMethods);
};
