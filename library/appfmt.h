#pragma once
// The class record: the handle on one class and its class row of 23 typed
// columns (class type, format version, header row, fields, methods, variable
// definitions, file table, inheritance bookkeeping, user info). Apart from
// the library store because every kind of class is built on it.
//
// The class row (record definition getfmtffmt, version 6):
//   1  integer      class type            13 binary  kept as stored
//   2  integer      format version (6)    14 list    toolbar information of older versions
//   3  row          header row            15 rdef    class variables
//   4  list         fields (1-8191)       16 binary  name index of the own methods
//   5  list         own methods           17 rdef    task variables
//   6  rdef         instance variables    18 binary  inherited attribute numbers (BE16 each)
//   7  rdef         fields of a file class 19 binary superclass information
//   8  list         background objects    20 list    superclass fields with own methods
//   9  binary       kept as stored        21 integer inherited order (negative reads as 0)
//   10 binary       system table data     22 binary  kept as stored
//   11 binary       kept as stored        23 binary  the class's user info
//   12 binary       file table
// Columns 1 and 2 are integers of subtype 32, stored in one byte each, as
// the header class of the library store (library/appstore.cpp) stores them.
//
// Field rows (lines of columns 4, 8 and 20): 1 ident, 2 name, 3 method
// list, 4 method name index, 5 definition row, 6 method owner, 7 inheritance
// word ((level << 16) + line), 8 not used here, 9 user info.
//
// File table (column 12): entries of a BE32 file class number, a length
// byte and that many bytes of the class name; five zero bytes end it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "engine/classtypes.h"
#include "library/fmtref.h"
#include "platform/types.h"

class crbtype;
class fldval;
class linktabtype;
class lsttype;
class rdeftype;
class tqappfile;
class tqitemref;
class valpasstype;


// The class flag that keeps a system table's numbers in the file in
// memory's order, never turned.
inline constexpr int32_t kFlagNeverTurned = 0x40;
// Whether a class of the type and flags is a system table whose numbers
// are never turned.
inline bool neverturned(fmtty type, int32_t flags) {
  return type == kFmtSystemTable && (flags & kFlagNeverTurned) != 0;
}

// Columns of the class row.
enum : short {
  kFmtColType = 1,
  kFmtColVersion = 2,
  kFmtColHeader = 3,
  kFmtColFields = 4,
  kFmtColMethods = 5,
  kFmtColIvars = 6,
  kFmtColFileFields = 7,
  kFmtColBackground = 8,
  kFmtColSysTable = 10,
  kFmtColFileTable = 12,
  kFmtColOldToolbar = 14,
  kFmtColCvars = 15,
  kFmtColMethodIndex = 16,
  kFmtColTvars = 17,
  kFmtColInherited = 18,
  kFmtColSuperInfo = 19,
  kFmtColSuperFields = 20,
  kFmtColInheritedOrder = 21,
  kFmtColUserInfo = 23,
  kFmtColumns = 23,
};

// Columns of a field row.
enum : short {
  kFldColIdent = 1,
  kFldColName = 2,
  kFldColMethods = 3,
  kFldColMethodIndex = 4,
  kFldColDefinition = 5,
  kFldColOwner = 6,
  kFldColInherited = 7,
  kFldColUserInfo = 9,
  kFldColumns = 9,
};

// Field numbers.
inline constexpr short kFirstSuperField = 8192;
inline constexpr short kFirstBackground = 16384;
inline constexpr short kFirstRuntimeField = 24576;

inline constexpr int32_t kClassRowVersion = 6;
// Errors (texts in resources/core/classrows.txt and messages.txt).
inline constexpr int16_t kErrClassRowNotLoaded = 1273;  // no class row is loaded
inline constexpr int16_t kErrClassRowDamaged = 1056;   // stored bytes of the wrong shape
inline constexpr int16_t kErrClassNoMemory = 1109;

// One entry of a file table.
struct filetabentry {
  int32_t number = 0;
  std::string name;  // in the internal character set, at most 255 bytes
};

// The file table's stored form. encodefiletab writes the entries and the
// closing five zero bytes (names longer than 255 bytes are cut).
// decodefiletab reads entries up to the closing entry and keeps those whose
// number lies in 1 to 99 or 256 to 1073737727; 0, or kErrClassRowDamaged
// when an entry or its name runs past the end or the closing entry is
// missing (entries then holds what was read before the fault). An empty
// block is an empty table.
std::vector<uchar> encodefiletab(const std::vector<filetabentry>& entries);
short decodefiletab(const uchar* p, int32_t n, std::vector<filetabentry>& entries);
bool filetabnumberok(int32_t number);
// Every file class of a library, by number and name (none for a library
// that is no file store); the number of its file class of that name, 0
// when it has none.
std::vector<filetabentry> fileclasses(tqappfile* lib);
int32_t fileclassnamed(tqappfile* lib, const std::string& name);

// Whether the checked-out marks of classes may be changed now (the class is
// the first one to change): at once when the class's library keeps no
// check-out record (its misc item 40 is empty) or the user said not to be
// asked again (item 1000 of configuration group 36); otherwise when the user
// says yes.
bool gCanChangeShowAsCheckedOut(const fmtref& cls);

class appfmt {
 public:
  // An empty object: no reference, no library, no row.
  appfmt();
  // Wraps a given row for a library (owned when owns is set); error 1 when
  // the row is null.
  appfmt(crbtype* row, uchar owns, tqappfile* app, short* error);
  // Wraps the row of a class (not owned), keeping the class reference, so
  // that what is made from it (makenew) knows its class.
  appfmt(const fmtref& ref, crbtype* row);
  // A stand-alone row owned by the object: a handle holding bytes becomes
  // a row (fmtcrb); an empty handle gets a new row of type ty and receives
  // that row's stored bytes.
  appfmt(handle& h, tqappfile* app, fmtty ty, short* error);
  // Shares the other's row (never owned); error 1 when it has none.
  appfmt(appfmt& other, uchar unused, short* error);
  // Copies every member including the cursors; shares the row.
  appfmt(const appfmt& other);
  appfmt& operator=(const appfmt&) = delete;
  // An owned row is freed (its bytes are given by getfmthan before that).
  virtual ~appfmt();

  virtual short save(uchar doSave);
  virtual short release();
  virtual short applylinktab(linktabtype& table, uchar flag);
  virtual void check(uchar) {}
  // The class's name, normalised (normalizedefaultnamebase); the base class
  // has no name of its own without a library, so it uses the name given to
  // setname.
  virtual void getdefaultnamebase(short n, strxxx& out);
  virtual bool needsfldproc(short) { return true; }
  virtual void convtov4(uchar) {}
  virtual short convtov4_pass2(uchar) { return 0; }
  // A header attribute of the class by number (operation 0 get, 9 assign,
  // 10 can assign): true when answered. The class kinds that keep header
  // attributes answer; the base answers none.
  virtual bool headattrib(tqitemref*, short, short, short, valpasstype&, fldval&) { return false; }
  // An attribute of object record n of the class (same operations): true
  // when answered. The class kinds that keep object records answer.
  virtual bool objattrib(tqitemref*, short, short, short, short, valpasstype&, fldval&) { return false; }

  // Builds the object of a class type around a stand-alone row or another
  // object's row. error is 1109 first, 1 for a type that is not a class
  // row type (null answered), else the constructor's error.
  static appfmt* makenew(fmtty ty, handle& h, tqappfile* app, short* error);
  // Whether ty is a class row type, one makenew builds.
  static bool isclasstype(fmtty ty);
  static appfmt* makenew(fmtty ty, appfmt& other, short* error);
  // A layer above that has a view of its own for a class type installs its
  // makers at start-up; makenew builds that view for the type.
  struct maker {
    appfmt* (*fromhandle)(handle& h, tqappfile* app, short* error);
    appfmt* (*fromother)(appfmt& other, short* error);
  };
  static void setmaker(fmtty ty, const maker& m);

  // --- the class row ---
  // Its definition, read once from its stored form, never freed.
  static rdeftype* getfmtffmt();
  // The same built column by column, new, the caller's: what the stored
  // form must hold.
  static rdeftype* fmtcolumns();
  // The definition of the rows of the field lists.
  static rdeftype* getfldffmt();
  // A new row: column 1 = ty, column 2 = 6. 0 or 1109.
  static short newfmtcrb(fmtty ty, crbtype*& row);
  // A new row from stored bytes; 0, 1109, or kErrClassRowDamaged when a
  // column holds a value of the wrong stored type or a list or definition
  // that cannot be read. The handle is not taken.
  static short fmtcrb(handle& h, uchar, uchar, crbtype*& row);
  static short fmtcrb(const uchar* p, int32_t n, crbtype*& row);
  // The row's stored bytes.
  static bool getfmthan(crbtype* row, handle& out);
  bool getfmthan(handle& out);
  int32_t getlength();
  // Replaces the row's values by stored bytes: 0, 1273 without a row, or
  // kErrClassRowDamaged (the row then keeps its values).
  short setfmt(const uchar* p, int32_t n);

  crbtype* row() const { return mRow; }
  // A column's value; 1273 (fatal) without a row. forChange marks it.
  fldval* getfvalp(short column, uchar forChange);
  // The header row (column 3); 1273 (fatal) without a row.
  crbtype* getheadcrb();
  fmtty getfmtty();
  int32_t getversion();
  void setalt(short column);

  // --- class types ---
  static bool isclass(fmtty ty);
  static void gettyname(fmtty ty, uchar afterDollar, uchar keepCase, strxxx& out);
  static bool nextty(fmtty& ty, uchar withSystemTables);
  static short getfldprocname(fmtty ty);

  // --- fields ---
  short getfldcnt(uchar second);
  // The class's own fields: lines 1 to 8191 of its fields list. Numbers
  // from 8192 on name superclass fields and background objects, so a
  // longer list has no field beyond them. getfldcnt stops at 32767 lines,
  // getbfldcnt at 8191 (the background numbers).
  short getownfldcnt();
  short getbfldcnt();
  // The list of field number n with line n current; a writer's list is
  // extended to the line when shorter, a reader gets null for a line the
  // list does not hold. Null for numbers below 1 or from 24576.
  lsttype* getfldcrb(short n, uchar forChange);
  void clearfld(short n);
  void getfldname(short n, strxxx& out);
  void setfldname(short n, const strxxx& name);
  int32_t getfldident(short n);
  void setfldident(short n, int32_t ident);
  short findident(short column, int32_t ident);
  short findfld(int32_t ident) { return findident(kFmtColFields, ident); }
  short findbfld(int32_t ident) { return findident(kFmtColBackground, ident); }
  short findfld(const strxxx& name, uchar ignoreCase, uchar second);
  // Inserts an empty line into the field list before line before (at the
  // end when before is not a line): its number, 0 when the list cannot
  // grow. deletefld removes line n with its methods; false when there is
  // no line n. Lines after the place move by one with their methods (those
  // the library holds in memory too), and those that record themselves as
  // their own method owner keep doing so.
  short insertfld(short before);
  bool deletefld(short n);
  int32_t udMethod(short n);
  void udMethod(short n, int32_t v);
  int32_t udInherited(short n);
  void udInherited(short n, int32_t v);
  void getuserinfo(short n, fldval& out);
  void setuserinfo(short n, fldval& v);
  static void normalizedefaultnamebase(strxxx& text);
  void setdefaultfldname(short n);
  void setname(const strxxx& name) { mName = name; }

  // --- inheritance bookkeeping ---
  std::vector<short> getinherited();
  void setinherited(const std::vector<short>& attributes);
  short getinheritedorder();
  void setinheritedorder(short v);
  const fmtref& getfref() const { return mRef; }
  // The library the object works for (also for a class held only as bytes).
  tqappfile* getapp() const { return mApp; }

  // --- inheritance (library/inherit.cpp; chains: library/inherit.h) ---
  // The inheritable header attributes of a class type, ending with 0.
  static const short* inheritedAttributes(fmtty ty);
  bool canInherit(short attribute);
  // Whether the attribute is in the inherited list (column 18).
  bool isInherited(short attribute);
  // Adds (on) or removes the attribute; switching 1095 also drops 212.
  // With on and load the value is loaded at once. True.
  bool setInherited(short attribute, uchar on, uchar load);
  // A new subclass inherits every inheritable attribute of its type.
  void initInherited();
  // A report class given a superclass inherits the sections it has none of
  // itself and the superclass has or inherits.
  void inheritAbsentSections();
  void clearInherited();
  // Copies inherited values (attribute 0: every inherited one) from the
  // nearest superclass that does not inherit them itself; the class is
  // never left marked changed by it.
  void loadInherited(short attribute, short startLevel);
  // Operation 31 of an attribute request (sub-operation 0 get, 9 assign,
  // 10 can assign, 11 can be inherited); true when answered.
  bool inheritedHeadAttrib(tqitemref* item, short attribute, short operation, short suboperation,
                           valpasstype& params, fldval& result);
  short getInheritedOrder() { return getinheritedorder(); }
  void setInheritedOrder(short v) { setinheritedorder(v); }
  // A new row (the caller owns it): this class's row with the fields of
  // its superclasses merged in by the inherited order.
  crbtype* makeCombinedClass();
  // The same row as a temporary class of the library; 0 or an error.
  short makeCombinedClass(fmtref& out);
  void addSuperclassFields(crbtype* row, short& position, short level, uchar atStart);
  // Copies the inherited sections into a report class; false when one
  // could not be copied.
  bool loadInheritedSections(uchar keepIdents);
  bool loadOneInheritedSection(fmtref& superclass, short attribute, uchar keepIdents, int32_t depth);
  // For line n of a combined view: the class that defines the field and
  // its number there; false when that class cannot be reached.
  bool getDesignFldno(appfmt& combined, short n, fmtref& owner, short& number, uchar& inherited);
  // For line n of a combined view: the field number under which this class
  // keeps the field's methods (made on demand for an inherited field). 0;
  // 1 when n is outside the list; 25161 no name; 25160 name not unique.
  short getDesignSfldno(appfmt& combined, short n, short& number);
  short newInheritedSfldno(const strxxx& name);
  // A line of a combined view by ident (negative: background objects) or
  // by name, at an inheritance level; 0 when none.
  short findfldwithlevel(int32_t ident, short level);
  short findfldwithlevel(const strxxx& name, short level, uchar ignoreCase);

  // --- file table ---
  // Column 12 from the file classes (number, name) of the library that the
  // class uses (those the collecting link table holds, mode 2, filled by
  // applylinktab). 0, or applylinktab's error.
  short addfiletab(const std::vector<filetabentry>& fileclasses);
  // With apply: maps each counted entry to the file number that lookup gives
  // for its name (0: no file class of that name) and applies the map. Column
  // 12 is emptied in every case. 0, applylinktab's error, or
  // kErrClassRowDamaged for a malformed table (nothing is applied).
  short remfiletab(uchar apply, const std::function<int32_t(const std::string&)>& lookup);
  std::vector<uchar> getfiletab();

  // Column 10 as a system table's data block: a block of 23 bytes or fewer
  // is replaced by the 44-byte empty table block (used length 26).
  static std::vector<uchar> getoldfmt(crbtype* row);
  // The bytes of a binary value (none for a null or empty value).
  static std::vector<uchar> binaryof(fldval* v);

  // Set while the stored file table is applied to the library's links, by the
  // stack that holds the execution turn.
  static uchar inremfiletab;

  // The header row (or any row) held in a column value. A row stored without its
  // definition (or with fewer than mincols columns) is given def and its
  // bytes again; null with err set when that row cannot be made.
  static crbtype* headrowof(fldval* v, rdeftype* def, short mincols, short& err);

 protected:
  // Column and line of a field number below 24576 (column 0: none).
  static void fixfldno(short n, short& column, int32_t& line);
  // The list of a column, made when absent; null when there is no row.
  lsttype* fieldlist(short column, uchar forChange);
  // Parameter 1 of a notation request (through the item when there is one,
  // else from the request's array of values); false when there is none.
  static bool parm1(tqitemref* item, valpasstype& params, fldval& out);

  fmtref mRef;
  tqappfile* mApp = nullptr;
  short mFld = 0;
  short mGroup = 0;
  short mMethod = -1;
  crbtype* mRow = nullptr;
  uchar mOwns = 0;
  str255 mName;
};
