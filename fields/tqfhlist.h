#pragma once
// The headed list box: a list field whose lines show as columns (cells
// separated by tabs) below a row of column headings; the headings come
// from a text of names and widths, can be pressed like buttons, resized
// with the mouse and show a sort indicator.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fields/fldwndmsgs.h"
#include "fields/tqflistfield.h"

class crbtype;

struct FLDcontextMenuRequest;

class tqfHList : public tqfListField {
 public:
  static constexpr int32_t kKind = 1082;
  static constexpr int32_t kMostColumns = 255;
  // Heading events: a heading pressed, a column resized by the mouse.
  static constexpr int32_t kEvHeadingClick = 68, kEvColumnResized = 86;
  // Editing a cell in place: may it be edited, accept the text, ended;
  // their parameters (line, text, column).
  static constexpr int32_t kEvMayEdit = 69, kEvAcceptText = 70, kEvEditEnded = 71;
  static constexpr short kParmLine = 21, kParmText = 22, kParmColumnNumber = 23;
  // A column is never made narrower than this by the mouse.
  static constexpr int32_t kMinResize = 4;
  // A boundary is hit within this many pixels.
  static constexpr int32_t kSeparatorSlop = 3;
  // Alignments of a column: left, right, centred, or the field's own.
  static constexpr uchar kJstOwn = 15;

  struct column {
    std::string name;
    int16_t width = 0;
    int16_t savedWidth = 0;
    uchar flags = kVisible;
    // Style bits its heading adds (1 bold, 2 italic, 4 underline).
    uchar headingStyle = 0;
  };
  // Column flags: pressed, the current heading, visible, user-hideable.
  static constexpr uchar kPressed = 1, kCurrent = 2, kVisible = 4, kHideable = 8;

  explicit tqfHList(FLDcreateStruct* create);
  bool setup(FLDcreateStruct* create) override;

  // --- the field record ---
  // Its field type; column 3 of its record holds a row of its own: the
  // column count, the default width, a flags word, the column boundaries
  // (a list), the names (a list), the editor's most characters, the
  // heading colours and the extra line height.
  static constexpr int32_t kFieldType = 30;
  static constexpr short kColOwnRow = 3;
  enum : uint32_t {
    kRecClickable = 0x001, kRecColumnLines = 0x002, kRecSizable = 0x004, kRecBold = 0x008, kRecHeadColour = 0x010,
    kRecHeadTextColour = 0x020, kRecHidden = 0x040, kRecRowLines = 0x080, kRecNoTips = 0x100
  };
  static tqfHList* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  void udSaveField(crbtype* row) override;

  // --- columns ---
  // Replaces the columns by those of a heading text: each heading ends
  // with "+"; "name,n" gives the column n widths of "W", "name" alone
  // the default width.
  void setColumnNames(const std::string& text);
  void addHeadingColumn(const std::string& name, int16_t width);
  int32_t columnCount() const { return static_cast<int32_t>(mColumns.size()); }
  const column& columnat(int32_t k) const { return mColumns[static_cast<size_t>(k)]; }
  // The boundary left of 0-based column k (k = count: the right end).
  int32_t bound(int32_t k) const { return mBounds[static_cast<size_t>(k)]; }
  int32_t lastVisibleColumn() const;
  // The boundary k in 1 .. last visible column within the slop of x
  // (content coordinates), or -1.
  int32_t findColumnSeparator(int32_t x) const;
  // The 0-based column under content x: the last visible one past them.
  int32_t columnatx(int32_t x) const;
  // The heading under the mouse while it tracks it (-1: none): drawn hot,
  // the heading holding the mouse until it leaves.
  int32_t hotcolumn() const { return mHotColumn; }
  void setColVis(int32_t k, bool visible);
  // The columns' visibility as "1" and "0" joined by ","; set from such a
  // text (an empty item leaves its column, an empty text shows all):
  // false at an item neither 1 nor 0, the columns before it changed.
  std::string visibilitytext() const;
  bool setvisibilitytext(const std::string& text);
  // The numbers (from 1) of the columns the user may hide, joined by ",";
  // set from such a text, each a column with a heading: false, the marks
  // as they were, for an empty item, a bad number or a column without one.
  std::string hideabletext() const;
  bool sethideabletext(const std::string& text);
  // The column menu: a right click on the heading of a list with columns
  // the user may hide lists every named column (checked while shown, the
  // hideable ones enabled); the line chosen shows or hides its column.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  static constexpr int32_t kMenuColumns = 25040;
  // A line of the column menu chosen: its column (from 1) hidden or shown
  // again; false for no column the user may hide.
  bool togglecolumn(int32_t number);
  void setColumnJst(int32_t k, uchar jst);
  // The sort indicator on column k (-1: none), pointing the other way when
  // reversed.
  void setSortColumn(int32_t k, bool reversed);
  int32_t sortcolumn() const { return mSortColumn; }
  void setdefaultwidth(int16_t w) { mDefaultWidth = w; }
  void setusersizable(bool on) { mUserSizable = on; }
  void setheadingclickable(bool on) { mHeadingClickable = on; }
  void setcolumnlines(bool on) { mColumnLines = on; }
  void setheadinghidden(bool on) { mHeadingHidden = on; }
  // The headings joined by "," (trailing empty ones left out) and the
  // widths joined by "," (a hidden column shows its saved width).
  std::string headingstext() const;
  std::string widthstext() const;
  bool setwidthstext(const std::string& text);
  // Styled lines are searched without their escapes and tabs, so that a
  // search runs on across the cells.
  std::string getLineForSearch(int32_t line) override;
  // The text of one cell of a line (from 1), its escapes kept.
  std::string celltext(int32_t line, int32_t column) { return getEditText(line, column, 0); }
  // A cell's text: the line's text from the column - 1'th tab, or from a
  // column jump into the column, to the next tab or a jump elsewhere; its
  // escapes kept whole, or taken out with strip; at most 255 characters.
  std::string getEditText(int32_t line, int32_t column, uchar strip);
  // Steps over the escape at pos (its ESC) to the character after it: a
  // column jump answers the column it leads to (from 0), any other escape
  // -1, appended whole to out when given. Escapes in text form (the lines
  // carry style escapes) take 9 characters a unit of payload, in binary
  // form their bytes.
  static int32_t processEscapeAndExtractNextCol(const std::string& text, size_t& pos, bool textForm,
                                                std::string* out);
  // The cell (from 1) of a line's text, as getEditText finds it.
  static std::string cellOfText(const std::string& text, int32_t column, bool textForm, uchar strip);
  int32_t headingheight() const { return mHeadingHeight; }

  // --- editing a cell in place ---
  // The edit protocol's sub-messages (message 1025): may the cell be
  // edited, its text, accept the edited text, editing ended; and the hooks
  // for lists built on this one: a heading clicked in a list of no user
  // window (the column's number, from 1, in the record's place), and the
  // editor about to open (the record's cell may be changed). The headed
  // list itself does nothing with the two hooks.
  enum : intptr_t { kEdMayEdit = 1, kEdGetText = 2, kEdAccept = 3, kEdEnded = 4, kEdHeadingClicked = 5, kEdAboutToEdit = 6 };
  static constexpr int32_t kMsgEdit = fldwndmsgs::kMsgClassOwn;
  // Opens the in-place editor over a cell (when it may be edited): its
  // text selected, the editor the current field. False when refused.
  bool editText(int32_t line, int32_t column);
  int32_t editline() const { return mEditLine; }
  int32_t editcolumn() const { return mEditColumn; }
  // The edit protocol: a field that is not of a user window lets every
  // cell be edited (1) with its text, accepts every text (the field never
  // writes it into its list) and on the end clears the editing cell and
  // redraws its line.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // A tip request (1035) over a cell whose text does not fit shows the
  // whole text over the cell (unless cell tips are off).
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  void setnocelltips(bool on) { mNoCellTips = on; }
  // For lists built on this one: cell tips even while they are off.
  void setforcecelltips(bool on) { mForceCellTips = on; }

  // --- the selection column and the rubber band ---
  // With a selection column (from 1; 0 none, attribute 1086) only that
  // column's text shows a line selected. In a list of several selected
  // lines a press outside the pressed line's text there starts a rubber
  // band: every line is deselected, and dragging selects the lines whose
  // text there lies across inside the band, the band spanning it or
  // reaching two pixels into it; the release runs the click event.
  int32_t selectcolumn() const { return mSelectColumn; }
  void setselectcolumn(int32_t column);
  // The selection column's text of a line in content coordinates (the
  // lines from the first one's top, the columns from the first column's
  // left): as wide as the text and 4 more, within its column.
  qrect getOneColRect(int32_t line);
  bool bandselecting() const { return mBandSelecting; }
  const qrect& bandrect() const { return mBandRect; }

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;
  // 366 the headings, 657 the widths, 758 the column count.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 protected:
  int32_t linestop() const override { return mHeadingHidden ? 0 : mHeadingHeight; }
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;

 private:
  // The settings answered by number (column and row lines, sizable and
  // clickable headings, their boldness and colours, the editor's most
  // characters, the default width, the hidden heading, tips, the column
  // count outside design), and the methods 598/599 (a column's alignment)
  // and 1104 (the sort indicator), 265 (a cell's text) and 279 (a cell's
  // editor opened on the current line), 914 (where the columns' alignments
  // apply) and 952 (a heading's style): false for any other attribute.
  bool settingsattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);
  // Attributes 1101 (the columns shown) and 1102 (those the user may hide).
  bool columnsattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);
  // From the widths to the boundaries, then the scroll range and a redraw.
  void colVisChanged();
  int32_t scrolloffset() const;
  void paintHeading(HWNDstruct* hwnd, HDCstruct* dc);
  void drawHeadingButton(HDCstruct* dc, qrect r, int32_t k);
  void invalheading();
  bool headingmouse(unsigned msg, qkey* key, const qpoint& p, uchar mayRunMethods);
  void heightfromfont();

  std::vector<column> mColumns;
  std::array<int32_t, kMostColumns + 1> mBounds{};
  std::array<uchar, kMostColumns> mColumnJst{};
  int16_t mDefaultWidth = 50;
  int32_t mHeadingHeight = 17;
  bool mHeadingHidden = false;
  bool mUserSizable = true;
  bool mHeadingClickable = true;
  bool mColumnLines = true;
  int32_t mSortColumn = -1;
  bool mSortReversed = false;
  // The heading mouse: the column pressed or resized (-1: none), whether
  // the press is a resize, the pressed heading's span and where the mouse
  // is.
  int32_t mTracked = -1;
  int32_t mHotColumn = -1;
  // The hot heading taken away (redrawn, the mouse let go).
  void dropHot();
  // A move of the mouse over the heading that no press holds: the heading
  // under it becomes hot; true when taken.
  bool trackHot(const qpoint& point, bool captured);
  bool mResizing = false;
  bool mPressedInside = false;
  int32_t mTrackStartX = 0, mTrackX = 0, mTrackMinX = 0;
  int32_t mEditLine = 0, mEditColumn = 0;
  // What the record holds that the list does not use yet: the heading
  // colours, the editor's most characters and whether tips show.
  uint32_t mHeadingColour = 0x80000033, mHeadingTextColour = 0x80000031;
  int16_t mMaxEditChars = 255;
  bool mBoldHeading = false, mNoCellTips = false, mForceCellTips = false;
  int32_t mSelectColumn = 0;
  // Where the columns' own alignments apply: heading and lines, the lines
  // only, the heading only, neither.
  enum : uchar { kAlignBoth = 0, kAlignLinesOnly = 1, kAlignHeadingOnly = 2, kAlignNeither = 3 };
  uchar mJstMode = kAlignBoth;
  bool mBandSelecting = false, mBandShown = false;
  qpoint mBandOrigin{0, 0};
  qrect mBandRect{0, 0, 0, 0};
  // A point of the window in content coordinates.
  qpoint tocontent(const qpoint& p) const;
  // The band's press, move and release; true when taken.
  bool bandmouse(unsigned msg, qkey* key, const qpoint& p, uchar mayRunMethods);
  bool qualifies(int32_t line, const qrect& band);
  // A band dragged past the list's edges scrolls it; the point held a
  // pixel outside.
  qpoint bandscroll(const qpoint& p);
  // The most lines the editor grows to.
  static constexpr int16_t kEditLines = 5;
};
