#pragma once
// The hooks through which the data manager asks the runtime (names begin
// with dmr): record definitions of file classes and variable groups by
// location and file number, default data modes, file class names, the
// runtime's notation items, report positions, editions, sys values and
// lookups. A file of its own because the data manager sits below the
// layers that answer: they install a service here.
//
// The rules that need only numbers (which files are memory only, which
// sentinel library answers what) are kept here; what needs a library, a
// class, a running method or a notation item asks the installed service,
// whose built-in answers say plainly that nothing is there. The library
// layer installs the answers about file classes (library/dmrhooks.cpp).

#include <cstdint>

#include "core/iface/datamodes.h"
#include "core/util/handle.h"
#include "platform/types.h"

class fldfnxn;
class fldval;
class lsttype;
class rdeftype;
class strxxx;
class superinst;
class tqappfile;
class tqcSstack;
class tqchan;
class tqitemref;
class valpasstype;
struct classref;
struct fmtref;
struct locptype;


// Sentinel libraries: the keys of file-class instances that are not file
// classes of a library. Never dereferenced; told apart by address.
tqappfile* appLocal();            // local variables of a running method
tqappfile* appInst();             // instance variables of an instance
tqappfile* appTask();             // task variables of a task instance
tqappfile* appSQL();              // the built-in SQL engine
tqappfile* appPicLookup();        // picture lookups
tqappfile* appLocFile();          // the localisation file
tqappfile* appControlDownload();  // downloads of remote controls
tqappfile* appDocGen();           // the documentation generator
tqappfile* appWebServiceLog();    // the web service log
// True for any of them.
bool issentinellib(const tqappfile* lib);

// File numbers the hooks give meaning to.
inline constexpr int32_t kDmrHashFirst = 100;
inline constexpr int32_t kDmrHashLast = 117;
inline constexpr int32_t kDmrEventParms = 119;
inline constexpr int32_t kDmrClassRow = 120;
inline constexpr int32_t kDmrClassVars = 121;
inline constexpr int32_t kDmrHashFloat = 124;
inline constexpr int32_t kDmrTaskVars = 125;
inline constexpr int32_t kDmrInstVars = 126;
inline constexpr int32_t kDmrLocalVars = 127;
inline constexpr int32_t kDmrClassRecords = 1073741823;   // a library's own class records
inline constexpr int32_t kDmrInternalFirst = 1073737728;  // the library's internal files
inline constexpr int32_t kDmrVariableBase = 1073741824;   // above it: variables keyed by identity


class dmrservice {
 public:
  virtual ~dmrservice() = default;

  // --- file classes of a library ---
  // A copy (the caller owns it) of the record definition of the file class
  // that file number fileno names in lib, its connections named; null when
  // there is none. fileno 120 with cls: the class cls itself, when it is a
  // file class.
  virtual rdeftype* getfileclass(tqappfile* lib, int32_t fileno, int32_t cls);
  // Stores a copy of def as that file class's definition; false when there
  // is no such file class or it cannot be opened.
  virtual bool putfileclass(tqappfile* lib, int32_t fileno, int32_t cls, rdeftype* def);
  // The file mode of a file class of an open library; false when lib is no
  // open library or has no file class of that number.
  virtual bool getfilemode(tqappfile* lib, int32_t fileno, dmdtype& mode);
  // The file number of the file class of a name (the library's case rule for
  // file class names); false (fileno 0) when none.
  virtual bool findfilename(tqappfile* lib, const strxxx& name, int32_t& fileno);
  // The name of the class a file number names; false (name empty) when none.
  virtual bool getfilename(tqappfile* lib, int32_t fileno, strxxx& name);
  // The definition of a library's own class records (a copy the caller
  // owns); null when lib is no library kept in a file.
  virtual rdeftype* getclassrecordsdef(tqappfile* lib);
  // True for a library that is an icon file.
  virtual bool isiconappfile(tqappfile* lib);
  // The number of a library's date display formats (#DFORMS), and format
  // n (1 to that number) coded (decode clear) or as the user writes it;
  // false when it has none. Built in: none.
  virtual short dformcount(const tqappfile* lib);
  virtual bool getdform(tqappfile* lib, short n, strxxx& out, uchar decode);
  // The class type of a class (0: none).
  virtual short getclasstype(const classref& cls);

  // --- variable groups ---
  // Stores a changed definition of class (121), task (125), instance (126)
  // or a stored method's local (127, method and line) variables; false
  // when the class or method cannot be found.
  virtual bool putvargroup(const locptype& loc, int32_t fileno, short method, short line, rdeftype* def);
  // The definition of a file-class instance keyed by a sentinel library:
  // a running method's locals (appLocal) or an instance's variables
  // (appInst: 126, appTask: 125); the identity is n. A copy the caller
  // owns; false when the method or instance is gone.
  virtual bool getsentinelffmt(tqappfile* lib, int32_t n, rdeftype*& out);
  // Spreads a change of instance (126) or task (125) variable definitions
  // to every instance of the class; 1 when there is no class, else 0.
  virtual short instvarschanged(const locptype& loc, int32_t fileno, uchar remove);
};

// Installs the service (null: the built-in one); gives the previous one.
dmrservice* setdmrservice(dmrservice* service);

// What the data manager asks of the runtime's notation, reports, editions
// and sys values. The library layer installs it beside dmrservice
// (library/dmrhooks.cpp); the built-in one makes no item and finds nothing.
class dmrruntimeservice {
 public:
  virtual ~dmrruntimeservice() = default;

  // The item a current-object name of notation stands for (codes 62, 84,
  // 86, 89); null when none. owned: the caller deletes it.
  virtual tqitemref* getcobj(tqcSstack* stack, short code, const locptype& loc, uchar& owned);
  // A new instance item (kind 52) for level, without parent, at attribute
  // number attnum (a null level: an item for no instance); null when
  // instances are not there. The caller owns it.
  virtual tqitemref* makeappinst(superinst* level, short attnum);
  // A new custom attribute item (kind 53) for the name under parent, which
  // the new item takes over; null (parent still the caller's) when none.
  virtual tqitemref* makecustomatt(tqitemref* parent, const uchar* name, int32_t len);
  // The open library of a name (case ignored); null when none.
  virtual tqappfile* findlibrary(const strxxx& name);
  // A new method item (kind 19) for method n of group g of a class, at
  // attribute number attnum; null when there is no such item class. The
  // caller owns it.
  virtual tqitemref* makemethoditem(const locptype& loc, const classref& cls, short g, short n, short attnum);
  // A new data file item (kind 30) for a channel, without parent; null when
  // there is no such item class. The caller owns it.
  virtual tqitemref* makedatafileitem(tqchan* chan);
  // The class a class item (kind 11) names; false when it names none.
  virtual bool getitemclass(tqitemref* item, classref& cls);
  // The report-position attributes of a list row; false when not handled.
  virtual bool reportpos(lsttype* list, int32_t row, tqitemref* item, short attnum, short op, short flag,
                         valpasstype& params, fldval& result);
  // Publishes a changed value to the editions of the open libraries.
  virtual void autopublish(fldfnxn& ref);
  // A sys() value the calculation engine does not answer itself; false
  // when there is none.
  virtual bool evalsys(const locptype& loc, int32_t n, fldval& result);
  // Fills the thread's current list with the sizes of large row buffers;
  // false when it cannot.
  virtual bool listcrbsizes();
};

// Installs the service (null: the built-in one); gives the previous one.
dmrruntimeservice* setdmrruntimeservice(dmrruntimeservice* service);
// What the built-in autopublish calls (the editions of the shell install
// it; null: nothing is published). Answers the one installed before.
using autopublisher = void (*)(fldfnxn& ref);
autopublisher setautopublisher(autopublisher fn);
// While one lives on a thread, the values that thread writes are not
// published (an import's puts).
class noautopublish {
 public:
  noautopublish();
  ~noautopublish();
  noautopublish(const noautopublish&) = delete;
  noautopublish& operator=(const noautopublish&) = delete;
};

// The runtime's lookups, which the lookup() function reads: a service of its
// own because the application shell keeps them (app/lookups.cpp), above the
// library layer that installs dmrservice. The built-in one knows no lookup.
class dmrlookupservice {
 public:
  virtual ~dmrlookupservice() = default;
  // Field `field` of the record whose key is `key` in the lookup of a name
  // (upper case; empty: the oldest lookup). 0 (result empty when no record
  // has the key), or 2889 (result empty) when there is no such lookup.
  virtual int16_t performlookup(strxxx& name, fldval& key, short field, fldval& result);
};

// Installs the lookups (null: the built-in one); gives the previous one.
dmrlookupservice* setdmrlookupservice(dmrlookupservice* service);

// --- record definitions ---

// A copy (the caller owns it) of the record definition of a library's file
// class, its connections named: file number fileno (1 to 99, 256 up), or
// with 120 the class cls itself when it is a file class. Null when none.
rdeftype* dmrGetfileclass(tqappfile* lib, int32_t fileno, int32_t cls);

// Stores a changed record definition into the class or method that a
// location and file number name (the caller keeps def): file classes (1 to
// 99, 256 up; 120 the location's class when it is a file class) and the
// variable groups 121, 125, 126 and 127 (a method number of 0 or more).
// 100 to 117, 119, 124 and the running method's own locals (127 with a
// negative method) change nothing. True when stored; classes that cannot
// be found or opened are skipped (false).
bool dmrPutlibffmt(const locptype& loc, int32_t fileno, short method, short line, rdeftype* def);
// The record definition for a file-class instance keyed by a library (or
// sentinel library) and a number; a copy the caller owns. False (out null)
// when there is none.
bool dmrGetffmt(tqappfile* lib, int32_t fileno, rdeftype*& out);
// Spreads a change of instance or task variable definitions (see the
// service); 1 when there is no class, else 0.
short instvarschanged(const locptype& loc, int32_t fileno, uchar remove);

// --- modes and names ---

// The default data mode of a file; always true.
bool dmrGetdmd(tqcSstack* stack, tqappfile* lib, int32_t fileno, dmdtype& mode);
// File class names of a library.
bool dmrFindfilename(tqappfile* lib, const strxxx& name, int32_t& fileno);
bool dmrGetfilename(tqappfile* lib, int32_t fileno, strxxx& name);
// A library's date display formats: their number (0 for no library) and
// format n coded or as text (false, out empty, when there is none).
short dmrDformcnt(const tqappfile* lib);
bool dmrGetdform(tqappfile* lib, short n, strxxx& out, uchar decode);
// The name of a field reference: empty for an empty reference.
void dmrGetnam(fldfnxn& ref, strxxx& name);

// --- the rest of the runtime ---

bool dmrEvalsys(const locptype& loc, int32_t n, fldval& result);
// The lookup() function: see dmrlookupservice; 0, or the error of a lookup
// that does not exist.
int16_t dmrLookup(strxxx& name, fldval& key, short field, fldval& result);
void dmrAutopublish(fldfnxn& ref);
// Pictures are kept in the form they were stored in: the picture passes
// unchanged. True.
bool dmrConvgpict(handle& picture, uchar flag);
tqitemref* dmrGetcobj(tqcSstack* stack, short code, const locptype& loc, uchar& owned);
tqitemref* dmrMakeAppinst(superinst* level, short attnum);
tqitemref* dmrMakeCustomatt(tqitemref* parent, const uchar* name, int32_t len);
tqappfile* dmrFindlibrary(const strxxx& name);
tqitemref* dmrMakeMethoditem(const locptype& loc, const classref& cls, short g, short n, short attnum);
tqitemref* dmrMakeDatafileitem(tqchan* chan);
// The schema, table or query class (types 9, 10, 12) a notation item
// names; false (ref empty) otherwise.
bool dmrGetitemfref(const locptype& loc, tqitemref* item, classref& ref, uchar resolve);
bool dmrReportpos(lsttype* list, int32_t row, tqitemref* item, short attnum, short op, short flag,
                  valpasstype& params, fldval& result);
bool listcrbsizes();

// Hooks that have no declaration until what they answer about exists: the
// notation item of an instance (waits for the item class of instances,
// kind 52), whether a library, class or method item names the location,
// and pointing a class item at the file class of another file number (both
// wait for the item classes of libraries, classes and methods, kinds 9, 11
// and 19).
