#pragma once
// The complex grid: the lines of a list variable shown as rows, each row
// made of the same member fields of the window class, placed in cells
// between vertical grid lines; above the rows a header area and a row of
// column headings, at their left a column of row headings. One set of
// member fields exists: their windows stand on the row being edited, and
// the other rows are painted from the list line by line. This holds the
// format record and its grid lines, the areas and cells, the row
// mechanism with its events (57 before the row changes, 56 before a line
// is appended), painting, the mouse and the tab order through members and
// rows, the class record (field type 12), the notation, and the row
// exceptions that override one member's property in one row.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "fields/fldevent.h"
#include "fields/rowpaint.h"
#include "fields/tqflistfield.h"
#include "fields/tqftable.h"

class FLDrecordStore;
class tqbobj;

class tqfComplexGrid : public tqfListField, public tqfTable {
 public:
  static constexpr int32_t kKind = kFLDcomplexGridKind;
  static constexpr int32_t kFieldType = 12;
  // The parts of the grid a member stands in.
  static constexpr uchar kPartHeader = 1, kPartHeading = 2, kPartRows = 4;
  // Field events and their parameters.
  static constexpr int32_t kEvMouseEnter = ::kEvMouseEnter, kEvMouseLeave = ::kEvMouseLeave, kEvMemberClick = 10, kEvAddRow = 56, kEvRowChange = 57;
  static constexpr short kParmRow = 21, kParmRowRef = 18;
  // Messages to the row members.
  static constexpr unsigned kMsgRowLeaving = 1058, kMsgRowLoaded = 1059, kMsgRowsPaintBegin = 1060,
                            kMsgRowsPaintEnd = 1061;
  static constexpr int32_t kSentinel = 30000;
  static constexpr int32_t kLeastLineGap = 8, kMostLinePosition = 10000;
  static constexpr int16_t kMostColumns = 201;
  static constexpr int32_t kHorzStep = 8;

  explicit tqfComplexGrid(FLDcreateStruct* create);
  ~tqfComplexGrid() override;
  bool setup(FLDcreateStruct* create) override;
  bool isContainer() const override { return true; }

  // --- the format record ---
  crbtype* format() { return mFormat.get(); }
  int32_t fmtlong(short column) const;
  void setfmtlong(short column, int32_t value);
  bool getFlag(int bit) const { return (fmtlong(kFlagsColumn) >> bit) & 1; }
  void setFlag(int bit, bool on);
  // The resize mode: (bit 10 ? 2 : 0) + (bit 8 clear ? 1 : 0).
  int32_t canResizeRows() const;
  bool entersRows() const { return getFlag(6); }
  // The grid lines from the format record's list, and the sentinel.
  void initGridlines();
  // The format record written into column 3 of a class's field record,
  // its sizes as designed.
  void saveFormat(crbtype* row);
  struct gridline {
    int32_t number = 0;
    uchar flags = 2;
    int32_t position = 0;
    qpen pen;
  };
  const std::vector<gridline>& gridlines() const { return mLines; }
  int16_t gridLineCount() const { return static_cast<int16_t>(mLines.size() - 1); }
  int16_t columnCount() const { return static_cast<int16_t>(mLines.size()); }
  // lineCount lines: one line removed (its column merged into the one
  // before), or lines added from position (0: after the last column).
  void setColumnCount(int16_t lineCount, int16_t removeLine, int32_t position);
  void gridPosChanged(int16_t line, int32_t position);
  // A grid line's style (-1: kept) and colour stored and taken up; the
  // kind flags its record stores.
  void setGridLinePen(int16_t line, int32_t style, uint32_t colour);
  int32_t storedLineKind(int16_t line);
  int32_t rowHeight() const { return mRowHeight; }
  int32_t pitch() const { return getFlag(2) ? mRowHeight : 8; }

  // --- areas and cells (in the grid window's client coordinates) ---
  qrect headerRect();
  qrect headingRect();
  qrect rowHeadRect();
  qrect rowsRect();
  // The rectangle of a cell of part and column on a row (heading and
  // header cells ignore the row).
  qrect cellRect(uchar part, int16_t column, int32_t row);
  int32_t scrollOffset(bool vertical);
  void getVisRows(int32_t& first, int32_t& last);

  // --- members ---
  // A field of the grid in the cell of part and column, at offset in it.
  void addMember(tqfld* field, uchar part, int16_t column, const qrect& inCell);
  // The member's part and column (false for no member).
  bool linkInfo(const tqfld* field, uchar& part, int16_t& column) const;
  // A child field let go in the grid (a design drop) becomes the member of
  // the cell under its top left corner, keeping its place there; false,
  // taking nothing, when no cell lies under it.
  bool placeDropped(tqfld* field);
  void childFromRecord(tqfld* child, crbtype* record);
  size_t membercount() const { return mMembers.size(); }
  // Background objects in cells: an object of the window made inside the
  // grid stands in the cell its record's link names (part and column, as
  // a member's), its place kept relative to that cell as the class stores
  // it; a row cell's objects are drawn on every row. The grid draws them
  // (hidden from the window's own painting of contained objects); false
  // when the link names no cell (the object stays hidden).
  bool bobjFromRecord(tqbobj* object, crbtype* record);
  size_t cellbobjcount() const { return mCellBobjs.size(); }
  // The object's place in its cell, and its link bits (column × 2^24 +
  // part × 2^16; 0 for an object the grid does not hold).
  bool cellbobjplace(const tqbobj* object, qrect& inCell) const;
  int32_t cellbobjlink(const tqbobj* object) const;
  // While it lives, an object of the grid has the rectangle it was made
  // with, so that saving it writes its place in its cell.
  class savedplace {
   public:
    savedplace(tqfComplexGrid& grid, tqbobj& object);
    ~savedplace();
    savedplace(const savedplace&) = delete;
    savedplace& operator=(const savedplace&) = delete;

   private:
    tqbobj& mObject;
    qrect mBefore;
    bool mHeld = false;
  };

  // --- the list and rows ---
  void setdatalist(const fldfnxn& name) { mDataName.set1(name); }
  // The line-text calculation from its text (empty: none); false when the
  // text does not tokenise.
  bool setCalcText(const std::string& text);
  bool udGetFnXn(fldfnxn& out) override;
  int32_t rowsRow() const { return mRowsRow; }
  int32_t dataRow() const { return mDataRow; }
  int32_t acceptedRow() const { return mAcceptedRow; }
  // The windows of the row members stand on row (0: parked).
  void setRow(int32_t row, bool force);
  void checkNextRow(int32_t row);
  void setRowData();
  bool setNextRow(int32_t row, const qkey* key, bool force);
  bool addRow(const qkey* key);
  // A list-row reference to a line of the grid's list (false: the data
  // name gives no item to make it from).
  bool getRowParameter(int32_t row, fldval& out);
  // An event of field about a row: parameters 18 (the row's reference)
  // and 21 (its number), the grid kept open while it runs.
  uchar rowEvent(int32_t event, tqfld* field, const qkey* key, int32_t row);
  void udSetData(uchar reload) override;
  void udVisChanged() override;
  void colChanged(const fldfnxn& changed, int32_t line) override;
  std::string getLine(int32_t line) override;
  void setUpGridScroll(uchar redraw);
  // The list's range set-up goes through the grid's own (its rows start
  // below the header and heading, and a page is the rows they leave room for).
  void setUpScrollBars(uchar redraw) override { setUpGridScroll(redraw); }
  void invalRow(int32_t row);
  // The row under a point of the rows area, 0 for none; and the member.
  int32_t findRow(const qpoint& p);
  tqfld* findRowField(const qpoint& p, int32_t& row);
  // The grid line (1-based) within 2 pixels of a point of the heading or
  // rows area, 0 for none; the row whose divider (its bottom edge) lies
  // under a point of the rows or row-heading area, 0 for none.
  int16_t findGridline(const qpoint& p);
  int32_t findRowDivider(const qpoint& p);

  // --- row exceptions: one member's attribute overridden on one row ---
  // A row exception set: false for a row outside the list or no member.
  bool setException(int32_t row, tqfld* member, short attribute, const fldval& value);
  bool getException(int32_t row, const tqfld* member, short attribute, fldval& value) const;
  // Row 0: every row; false for a row below 0.
  bool clearExceptions(int32_t row, const tqfld* member);
  void switchExceptions(uchar on) override;
  void zeroExceptionList() override { mExc = nullptr; }
  int32_t currentrow() const override { return mDataRow; }
  // The exceptions in their stored list form and back (attribute 513): a
  // damaged form is refused.
  void getExceptionList(fldval& out) const;
  bool setExceptionList(const fldval& value);

  // --- painting and input ---
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The areas scroll together: the rows and their members, the headings
  // across only.
  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The Edit menu's Select All is offered with multiple selection, and
  // selects every line and raises the grid's click; every Edit command
  // counts as handled.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // The notices about fields and background objects added or removed
  // while the window runs (codes of kMsgContainer): 1 a field's place as
  // part + column * 256 (4 + 256 for none), 2 may the field of a record be
  // added (never a complex grid, only into a part and a column the grid
  // has), 3 and 6 a field added or going (its column drawn anew), 4 the
  // two placement values a field added to a grid takes, 5 those values
  // (lParam two values: a grid part constant and a column) as part +
  // column * 256, -1 when either is not valid.
  static constexpr unsigned long kContainerPlacementCount = 4, kContainerPlacement = 5;
  int32_t containerNotice(unsigned long code, unsigned long lParam, unsigned long extra);
  bool ownsTabOrder() const override { return true; }
  // Whether the grid refuses what a design drag would drop into it (design
  // code 29): a tree list, complex grid, string grid or data grid made
  // from the component store; fields of its own window while the grid or
  // a field around it is selected; and any drag while such a field is
  // among the window's selected ones.
  bool refusesDesignDrop(const DSGNdropQuery& query);
  // A drag that starts on a row and ends outside the grid brings the grid
  // back to that row; with rows entered directly the row follows the drag.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // Events 8 and 9 of the row members as the mouse moves over them from
  // row to row (a null point: the mouse left the grid).
  void doMouseEnterLeave(const qpoint* point);
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // A context click: in list mode the list's (the line under it becomes
  // current); with rows entered directly the grid selects no lines, so
  // only the field's own menu.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  tqfld* nextTabField(tqfld* from, uchar backward, uchar& stop) override;
  int64_t paintedrows() const { return mPaintedRows; }

  // --- the class record and the notation ---
  static tqfComplexGrid* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  void udSaveField(crbtype* row) override;
  void udSaveChildren(int32_t container, FLDrecordStore& store) override;
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  static constexpr short kFlagsColumn = 21;
  // A member's column (291), its part as a constant (472, from 360) and
  // the clearing of its exceptions on a row (512, 0: every row).
  bool udChildAttrib(tqfld* child, tqitemref* item, short attribute, short operation, valpasstype& params,
                     fldval& result) override;
  static constexpr short kAttMemberColumn = 291, kAttMemberPart = 472, kAttClearExceptions = 512,
                         kAttRowElement = 41;
  static constexpr int32_t kFirstPartConstant = 360, kLastPartConstant = 364;

 protected:
  void checkList1() override;
  int32_t linestop() const override;

 private:
  struct member {
    tqfld* field;
    int32_t unique;
    uchar part;
    int16_t column;
    qrect inCell;
  };
  // One exception of a row: the member's ident, the attribute, the value
  // as text.
  struct exception {
    int32_t member;
    short attribute;
    fldval value;
  };
  // The exceptions of a row, read from and written to its line of the
  // exception list (the list made when writing and there is none).
  std::vector<exception> rowExceptions(int32_t row) const;
  void putRowExceptions(int32_t row, const std::vector<exception>& given);
  void dropExceptionList();
  // The rows area's band under grid column column, drawn anew.
  void invalColumn(int16_t column);
  static bool decodeExceptions(const std::vector<uchar>& records, const std::vector<uchar>& data,
                               std::vector<exception>& out);
  void dropGoneMembers();
  void placeMembers(uchar part, int32_t row);
  void loadRow(int32_t row);
  void paintRow(HDCstruct* dc, int32_t row, const qrect& clip, bool selected);
  void drawGridLines(HDCstruct* dc, const qrect& area, uchar mask);
  void drawRule(HDCstruct* dc, const qrect& r, short styleColumn, uint32_t colour, bool right);
  void sendRowMembers(unsigned msg);
  void sendMouseEnterLeave(int32_t event, tqfld* member, int32_t row);
  void applyExceptions(int32_t row, bool apply);
  qpen linepen(short styleColumn, uint32_t colour) const;
  bool attribFormat(short attribute, short operation, valpasstype& params, tqitemref* item, fldval& result);
  bool attribLines(short attribute, short operation, valpasstype& params, tqitemref* item, fldval& result);

  std::unique_ptr<crbtype> mFormat;
  std::vector<gridline> mLines;  // the grid lines, then the sentinel
  std::vector<member> mMembers;
  struct cellbobj {
    tqbobj* object;
    uchar part;
    int16_t column;
    qrect inCell;
    qrect made;  // its rectangle as made, which saving turns back into inCell
  };
  std::vector<cellbobj> mCellBobjs;
  // The objects of a part drawn in its cells on a row (heading and header
  // cells ignore the row), within clip.
  void paintCellBobjs(HDCstruct* dc, uchar part, int32_t row, const qrect& clip);
  const cellbobj* cellbobjof(const tqbobj* object) const;
  // The exception list, attached to the grid's list, which keeps it line
  // for line with itself (inserts, deletes, sorts); owned.
  exclsttype* mExc = nullptr;
  // The exceptions in force, the members' values they replaced.
  struct applied {
    tqfld* field;
    int32_t unique;
    short attribute;
    fldval before;
  };
  std::vector<applied> mApplied;
  int32_t mExceptionsOff = 0;
  int32_t mRowHeight = 20;
  int32_t mRowsRow = 0, mDataRow = 0, mNextRow = 0, mAcceptedRow = 0, mContentWidth = 0;
  fldfnxn mDataName;
  locptype mLoc;
  // How the stored sizes were scaled for the screen when the grid was made
  // from its record (the library's factors and resolution word), undone
  // when it is saved.
  struct scaling {
    bool factors = false;
    double horizontal = 1, vertical = 1;
    int16_t word = 0;
  };
  scaling mScaling;
  // The sizes of a format record (columns 2 to 6) and its grid-line
  // positions taken to the screen, or back (undo).
  static void scaleFormat(crbtype& format, const scaling& s, bool undo);
  // The calculation of a line's type-ahead text (field record column 11),
  // evaluated with the list's line as the current line; none when empty.
  fldval mCalc;
  int64_t mPaintedRows = 0;
  bool mPainting = false;
  // A grid line or row divider being dragged: its number and where the
  // drag started.
  int16_t mDragLine = 0;
  int32_t mDragRowDivider = 0;
  int32_t mDragFrom = 0;
  int32_t mDragRow = 0;
};
