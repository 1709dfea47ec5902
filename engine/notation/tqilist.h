#pragma once
// The notation items that reach into lists: a line (row item, kind 57), a
// column (column item, kind 27) and one cell (cell item, kind 28, which holds
// a list lock while it is used), and the entry points that answer the
// attributes of lists, rows, columns and cells. Making, naming, comparing
// and tokenising the items and finding their list again from the path live
// in tqilist.cpp; what a list answers in listattrib.cpp and listgroups.cpp;
// what rows, columns and cells answer in rowattrib.cpp and listelematt.cpp.

#include <cstdint>

#include "core/data/listlock.h"
#include "engine/notation/tqitemref.h"

class fldval;
class lsttype;
class objectinst;
class strxxx;
class valpasstype;
struct locptype;

// One line of a list. Row 0 follows the list's current line at each use.
class tqiListrow : public tqitemref {
 public:
  // Seen by every thread: counted and sorted once, under ensureCounted's
  // lock, as the first such item is made; then only read.
  static short attnum0[];

  tqiListrow(int32_t row, tqitemref* parent, short anum, int32_t* check);
  static tqiListrow* make(int32_t row, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  // The list of a value item parent that holds a list (not copied); null
  // otherwise.
  lsttype* getLstFromFldval();

  int32_t row() const { return mRow; }
  void setrow(int32_t row) { mRow = row; }

 private:
  int32_t mRow;
};

// One column of a list, numbered from 1.
class tqiListcol : public tqitemref {
 public:
  // Seen by every thread: counted and sorted once, under ensureCounted's
  // lock, as the first such item is made; then only read.
  static short attnum0[];

  tqiListcol(int16_t column, tqitemref* parent, short anum, int32_t* check);
  static tqiListcol* make(int16_t column, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  int16_t column() const { return mColumn; }
  void setcolumn(int16_t column) { mColumn = column; }

 private:
  int16_t mColumn;
};

// One cell: a column of a line (row 0: the current line at each use). The
// lock keeps the list the cell was found in alive while the item uses it.
class tqiListelem : public tqitemref {
 public:
  // Seen by every thread: counted and sorted once, under ensureCounted's
  // lock, as the first such item is made; then only read.
  static short attnum0[];

  tqiListelem(int16_t column, int32_t row, tqitemref* parent, short anum, int32_t* check);
  ~tqiListelem() override;
  // Makes the cell of list (the list that holds it). On a list that is not
  // a row, under a parent that is not a row item, a row item for the row is
  // made first (implied when the row is 0) and becomes the cell's parent.
  static tqiListelem* make(lsttype* list, int16_t column, int32_t row, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool hascustomatt(superinst** inst = nullptr, seqpt* where = nullptr, uchar flag = 0) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  // Reads "C3R5", "R5C3" or "C3" (row 0); false unless a column 1 to 400 is
  // named.
  static bool parsename(const strxxx& text, int16_t& column, int32_t& row);

  int16_t column() const { return mColumn; }
  int32_t row() const { return mRow; }
  void setcolumn(int16_t column) { mColumn = column; }
  void setrow(int32_t row) { mRow = row; }
  // The line the cell names in list, the list that holds it.
  int32_t lineof(lsttype* list) const;
  listlock& lock() { return mLock; }
  // Locks, in the cell's own lock, the list that holds the cell (found along
  // the path, read for update when asked); the list, or null.
  lsttype* locklist(uchar forUpdate) { return mLock.set(this, nullptr, forUpdate, 1); }

 private:
  int16_t mColumn;
  int32_t mRow;
  listlock mLock;
};

// The attributes and methods of lists and rows (each one's name and
// description are the resource text 26000 + number).
enum : short {
  kListSmart = 340,
  kListBindCols = 609,
  kListSum = 615,
  kListAvg = 616,
  kListMin = 617,
  kListMax = 618,
  kListLineCount = 620,
  kListLineMax = 621,
  kListLine = 622,  // the current line
  kListColCount = 623,
  kListCols = 624,  // the group of columns
  kListFixedLayout = 625,
  kListDefine = 626,
  kListClear = 627,
  kListDefineFromClass = 628,
  kListCopyDefinition = 629,
  kListSearch = 633,
  kListSort = 634,
  kListMerge = 635,
  kListCalcTotal = 1099,
};

namespace listnotation {

// The attributes and methods of a list or row value that notation reaches
// (a variable, a value item, a cell that holds a list). item is the item
// the request came through; list the list it reaches; a, b, c and vp as in
// tqitemref::value1. False when the list does not answer the attribute, so
// that the caller hands the request on.
bool listattrib(tqitemref* item, lsttype* list, short a, short b, short c, valpasstype& vp, fldval& result);

// The attributes of one line of a list shared by a row value and a row
// item (copy, clear, load, report positions, smart-list row state). row 0
// is the current line.
bool rowattrib(tqitemref* item, lsttype* list, int32_t row, short a, short b, short c, valpasstype& vp,
               fldval& result);

// The attributes only a smart list answers (save and revert, lines shown
// by status, filters, the history and filter groups); listattrib asks it
// first when list is a smart list. Defined in smartatt.cpp. False when the attribute is not one of
// them, so that the caller goes on.
bool smartlistattrib(tqitemref* item, lsttype* list, short a, short b, short c, valpasstype& vp, fldval& result);

// The table of every attribute a variable or a cell may answer (what it
// holds decides): the common numbers, those of the context table and the
// numbers of lists, rows, columns and cells. Counted and sorted once.
short* allattnums();

// The list an item's path reaches: from the nearest variable item (or a
// value item that holds a list) down through the cells of the path, at
// most 20. skipOwnCell leaves the item's own cell out (the list that holds
// it); mustBeCell refuses an item that is neither a cell nor a variable.
// forUpdate reads the cells for update. With loc the variable's location
// is copied into it. Null when a step is missing or holds no list.
lsttype* getlstptr(tqitemref* item, locptype* loc, uchar forUpdate, uchar skipOwnCell, uchar mustBeCell);
// The row number the nearest row item above the item stores (0 when a
// variable or cell comes first, or none).
int32_t getlstrowno(tqitemref* item);
// A new chain that names the list the item's path reaches (the variable's
// item, then a cell item per step with step rows of 0 fixed to the current
// line); null when the path reaches no list. var receives the variable's
// field reference when given.
tqitemref* getlstnotation(tqitemref* item, uchar skipOwnCell, uchar mustBeCell, fldfnxn* var);
// The object a cell item's cell holds is told the variable whose list
// holds the cell (objectinst::setfnxn), which gives it the task of that
// variable's instance.
void bindcellobject(tqitemref* cell, objectinst* object);
// The line a cell item names now (its row, or for row 0 the current line
// of the list that holds it); 0 when the item is no cell or reaches no
// list.
int32_t cellline(tqitemref* cell);
// The cell item's column on that line of the list that holds it, read for
// update; null when the list, the line or the column is gone.
fldval* cellforupdate(tqitemref* cell, int32_t line);
// The call form of a list with a column (name, field or number) and a row:
// an item reference to a new cell item under a copy of item, or an empty
// item reference.
void getlistelement(tqitemref* item, const locptype& loc, lsttype* list, valpasstype& vp, fldval& result);
// The line methods of a list, attributes 42 to 49 (never for a row).
bool listgroupattrib(tqitemref* item, const locptype& loc, lsttype* list, short a, short b, short c,
                     valpasstype& vp, fldval& result);
// The column group of a list, attribute 624: b selects the member, c is
// asked of it.
bool colgroupattrib(tqitemref* item, const locptype& loc, lsttype* list, short b, short c, valpasstype& vp,
                    fldval& result);
// Locks, for every cell item of the chain (the item and its valid parents),
// the list that holds the cell in that cell's own lock, so that the lists
// the path runs through stay alive while it is used.
void locklist(tqitemref* item, uchar forUpdate);

// The cell a name gives in list: a column name (the current line), else the
// cell name form; a new cell item under parent (which it takes over), or
// null (parent untouched) when the name names no cell.
tqitemref* cellbyname(lsttype* list, const strxxx& name, tqitemref* parent);

// The location a request runs at: the call's, else the running thread's.
const locptype& requestloc(valpasstype& vp);
// A request passed on to the item an item reference holds: a copy of
// target, then its attribute items for a, b and c (those not 0), asked for
// their value with the call's location, parameters and wanted type, so
// that the attributes that name the item asked (its full name, its
// container) see the item referred to. False when an item cannot be made.
bool forwardrequest(tqitemref* target, short a, short b, short c, valpasstype& vp, fldval& result);

}  // namespace listnotation
