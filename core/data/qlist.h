#pragma once
// The list handle and the field references a list keeps per column.
//
// `qlist` is the light handle through which the rest of the program reaches a
// list. It holds a pointer and the registry number the list had when the
// pointer was stored, and never trusts the pointer: every operation first
// asks the registry of live lists whether that list is still alive (a freed
// list, or another list made later at the same address, fails), and answers
// a fixed neutral value when it is not. The handle does not own the list by
// itself; only `= qnil` destroys it.
//
// `LSTfldfnxn` is the field reference of one column. A column bound to a
// local variable of a running method remembers that method's sequence
// number, and forgets the reference the first time it is used after the
// method has ended.

#include <cstdint>

#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "platform/types.h"

class crbtype;
class cdeftype;
class stfldtype;
class tqtrans;
class fldval;
struct finfotype;
struct locptype;

// Modes of fetching from a sort table (as the data file engine's).
using fpmode = short;

// The field reference of a list column.
class LSTfldfnxn : public fldfnxn {
 public:
  // An empty, unbound reference.
  LSTfldfnxn() { set(); }
  // A plain copy of a reference, then set().
  LSTfldfnxn(const fldfnxn& src) : fldfnxn(src) { set(); }  // NOLINT: converting on purpose
  LSTfldfnxn(const LSTfldfnxn& src) : fldfnxn(src), bound(src.bound), seqnum(src.seqnum) {}
  // The copy of fldfnxn(src, resolveNow, strict), then set().
  LSTfldfnxn(const fldfnxn& src, uchar resolveNow, uchar strict) : fldfnxn(src, resolveNow, strict) { set(); }
  // A simple reference at a location (copied member by member), then set().
  LSTfldfnxn(const locptype& at, int32_t group, int16_t number);
  ~LSTfldfnxn() override = default;

  // Copies the reference (the full copy when either side holds a notation
  // item), then set().
  LSTfldfnxn& operator=(const fldfnxn& src);
  LSTfldfnxn& operator=(const LSTfldfnxn& src);
  // Unbinds and empties the reference.
  LSTfldfnxn& operator=(qniltype);

  using fldfnxn::set;
  // Binds the reference to its running method when it names a local
  // variable (group 127) and the method is alive; remembers the method's
  // sequence number.
  void set();
  // The reference, after checking that a bound method is still the same
  // run: when it is not, the reference is unbound and emptied, and with a
  // list and column given also emptied in the list's definition.
  fldfnxn& getfnxn(lsttype* list, short col);

  uchar bound = 0;      // names a local variable of a running method
  int32_t seqnum = 0;   // that method's sequence number
};

class qlist {
 public:
  qlist() = default;
  explicit qlist(lsttype* list) { *this = list; }
  qlist(const qlist&) = default;
  qlist& operator=(const qlist&) = default;
  // Points the handle at a list (or nothing); the list is not destroyed.
  qlist& operator=(lsttype* list);
  // Destroys a valid list; the handle becomes empty in every case.
  qlist& operator=(qniltype);
  // Binds the handle to the list the reference names (empty when none).
  qlist& operator=(fldfnxn& ref);

  // True while the pointer names a live list.
  bool isvalid() const;
  // The list when valid, else null.
  lsttype* getlist() const { return isvalid() ? mList : nullptr; }

  bool isalt();
  void clearalt();
  bool isrow();

  // Deletes all lines and columns and sets the kind; an invalid handle gets
  // a new empty list (8132 when it cannot be allocated, or the
  // construction's error with the handle left empty).
  short clear(listtype kind);
  short empty();
  short empty(listtype kind);
  short copydef(qlist from, uchar addCols, uchar names);
  short swap(qlist other);
  short dup(qlist& from);

  // The stored form, always with the definition.
  int32_t getdisklen();
  void todisk(uchar* dst);
  // Builds a list from a stored form into the handle and stores it as the
  // value of the variable target names (when found). trust: the kListTrust*
  // bits the caller grants the bytes (none by default: the columns are not
  // bound to variables and the trailing record makes no instance).
  short fromdisk(const locptype& loc, crbtype* row, const uchar* bytes, int32_t length, fldfnxn* target,
                 uchar refuse, uchar trust = kListTrustNone);

  // Columns. addcol answers the column number, 0 on failure.
  short addcol(short col, fldfnxn& ref, int32_t length);
  short addcol(short col, finfotype& type, strxxx* cls);
  short findcol(fldfnxn& ref);
  void getcol(short col, fldfnxn& ref);
  void getcol(short col, uchar mode, strxxx& name);
  void setcol(short col, fldfnxn& ref);
  bool nextcol(short& col, fldfnxn& ref);
  void getctyp(short col, finfotype& type);

  // Cells.
  void getcval(int32_t line, short col, ffttype type, short subtype, fldval& out);
  void getcvalp(int32_t line, short col, fldval*& out, uchar forEdit);
  void putcval(int32_t line, short col, fldval& value);
  void putcvalSetref(int32_t line, short col, fldval& value);
  // A whole line to and from variables, the parameter list from item 2.
  short getlval(tqtrans* trans, int32_t line, const locptype* loc, uchar* params, int32_t length);
  short putlval(tqtrans* trans, int32_t line, const locptype* loc, uchar* params, int32_t length);

  short sort(stfldtype& fields, uchar breakAllowed);
  short sort(cdeftype& def, uchar breakAllowed);

  // Lines. insline answers the new line number, or the error negated.
  int32_t insline(int32_t line, str255* text, int32_t value);
  short delline(int32_t line);
  short clrline(int32_t line);
  short putline(int32_t line, str255* text, int32_t value);
  void getline(int32_t line, str255* text);
  void getline(int32_t line, int32_t& value);
  short setfinalline(int32_t n);
  short setcurline(int32_t n);
  short setlinemax(int32_t n);
  short selline(int32_t line, uchar on, uchar saved);
  short doselop(seloptype op, int32_t from, int32_t to, uchar breakAllowed, uchar checkBreak);
  bool islinesel(int32_t line, uchar saved);

  listtype listtyp();
  short colcnt();
  int32_t linecnt();
  int32_t linemax();
  int32_t curline();

  // Fills the list with length-prefixed texts (a zero length ends them).
  // The first form reads a terminated text; the second reads at most
  // length bytes. Without keepPlus every "+" stands for a zero length byte;
  // the caller's bytes are never changed.
  void loadData(uchar cset, const char* data, uchar keepPlus);
  short loadData(uchar cset, const uchar* data, int32_t length, uchar keepPlus, uchar clearFirst);

  // Sort tables (the table is kept as a 32-bit number).
  short buildtable(handle& search, stfldtype* sortFields, int32_t& table, uchar breakAllowed);
  short fetch(int32_t& table, fpmode mode, uchar flag, int32_t& line);
  static void disposetable(int32_t& table);

 private:
  lsttype* mList = nullptr;
  int32_t mIdent = 0;  // the list's registry number when the pointer was stored

  // A side without a valid list gets a new listVariable list.
  short ensure();
};

// Errors of the list handle.
inline constexpr int16_t kErrListNoVariable = 25216;
