#pragma once
// The native data file engine as far as row buffers call it: transactions,
// data file slots (a data file's records of one file class), file classes
// and indexes. The engine itself (data files, their blocks, records,
// fragment chains, record semaphores and indexes) is not built yet. Until it
// is, no slot, file class or index can be made, and the operations a row
// reaches through them answer plainly that there is nothing there: a read
// fails, a write fails, a lock is not taken. A transaction exists, but it
// reaches no field or variable and evaluates no calculation.

#include <cstdint>

#include "core/util/encodings.h"
#include "core/util/handle.h"
#include "core/util/types.h"
#include "core/value/fldval.h"

class crbtype;
class fldfnxn;
class lsttype;
class rdeftype;
class strxxx;
class tqappfile;
class tqchan;
struct finfotype;
struct locptype;

// Modes of record and fragment input and output.
using fpmode = short;
inline constexpr fpmode kFpRewrite = 6;
inline constexpr fpmode kFpNew = 7;
inline constexpr fpmode kFpDelete = 8;
inline constexpr fpmode kFpRead = 9;
inline constexpr fpmode kFpMeasure = 10;

// Answers of the slot: a fragment read that was cut, and the error of a
// data file that cannot be reached.
inline constexpr int16_t kFragCut = 1;
inline constexpr int16_t kErrNoDataFile = 1201;

// A transaction: the unit of work in which fields and variables are read
// and written. The operations are virtual so that the data manager (and a
// test) can give a transaction that reaches real places.
class tqtrans {
 public:
  tqtrans() = default;
  virtual ~tqtrans() = default;
  tqtrans(const tqtrans&) = delete;
  tqtrans& operator=(const tqtrans&) = delete;

  // Reads the field a reference names, converted to t and sub (127 keeps
  // its type); 0 or an error code. The base reaches no field: the no-type
  // value and kErrNotSupported.
  virtual int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out);
  // Stores a value into the field a reference names; 0 or an error code
  // (the base stores nothing: kErrNotSupported).
  virtual int16_t putfval(fldfnxn& ref, fldval& v, uchar convert);
  // Evaluates a tokenised calculation of a kind at a location; result points
  // to a value the transaction owns. 0 or an error code (the base evaluates
  // nothing: result null and kErrNotSupported).
  virtual int16_t evalcalc(const locptype& loc, short kind, const uchar* text, int32_t len, fldval*& result);
  // A pointer to the value a reference names; false (out null) when there
  // is none (the base reaches none).
  virtual bool getfvalp(fldfnxn& ref, fldval*& out, uchar forUpdate, uchar a, uchar b);
  // When the variable a reference names holds a field reference, gives it
  // (following further ones when follow is set); false otherwise (the base
  // knows no variable).
  virtual bool getchain(fldfnxn& ref, fldfnxn& next, uchar follow);
  // Evaluates one calculation item of a parameter list, converted to a type
  // and subtype (127 with 255 keeps the result's type); 0 or an error code
  // (the base: the no-type value and kErrNotSupported).
  virtual int16_t evalcalc(const locptype& loc, short kind, const uchar* text, int32_t len, ffttype type,
                           short subtype, fldval& out);
  // The type information (and class name) of the field a reference names;
  // false when it names none (the base knows no field).
  virtual bool getftyp(fldfnxn& ref, finfotype& info, strxxx* classname);
  // Evaluates a compiled search against the current record and the
  // shadowed list line: 0 match, 1 no match, above 1 an error (the base
  // evaluates nothing: kErrNotSupported).
  virtual int16_t testwithsearch(handle& search);

  // The list line bound to the transaction while a search, filter or sort
  // calculation runs (null and 0 when none).
  void setshadow(lsttype* list, int32_t line) {
    mShadowList = list;
    mShadowLine = line;
  }
  lsttype* shadowlst() const { return mShadowList; }
  int32_t shadowln() const { return mShadowLine; }

  // The transaction's error code (0 none).
  void seterr(short code, uchar) { mErr = code; }
  short geterr() const { return mErr; }
  // The lock owner the transaction names (its method stack).
  void* owner() const { return mOwner; }
  void setowner(void* o) { mOwner = o; }

 private:
  short mErr = 0;
  void* mOwner = nullptr;
  lsttype* mShadowList = nullptr;
  int32_t mShadowLine = 0;
};

// The transaction a location works in: the thread's current transaction;
// null when there is none.
tqtrans* transof(const locptype* loc);

// A data file slot. None can be made before the data file engine exists;
// the operations are declared so that the row's code is whole, and answer
// failure.
class tqslot {
 public:
  // Re-reads the row's current record when its data is not valid.
  void checkdval(tqtrans* trans, crbtype* row, uchar positiononly);
  // Record or fragment input and output; 0 or an error code.
  int16_t nrdwr(fpmode mode, tqtrans* trans, crbtype* row, filptr& position, short fragtype, int32_t from,
                uchar flag, handle* data);
  // Part input and output of a fragment chain; 0, kFragCut or an error code.
  int16_t nrdwrBlob(fpmode mode, tqtrans* trans, crbtype* row, filptr& position, handle* data, int32_t pos,
                    int32_t len, uchar cont, uchar flag);
  // Reads the record at a position into the row; 0 or an error code.
  int16_t simpleread(tqtrans* trans, crbtype* row, const filptr& position);
  // The definition stored in the slot's catalogue record (owned by the
  // caller); 0 or an error code.
  int16_t catalogue(tqtrans* trans, rdeftype*& def);
  // Clears a record's lock semaphore; 0 or an error code.
  int16_t recclrsem(tqtrans* trans, const filptr& position, uchar flag);
  // The slot's list of rows.
  void addcrb(crbtype* row);
  void delcrb(crbtype* row);
  // Builds the row's index entries; 0 or an error code.
  int16_t checkcrbind(crbtype* row);

  uchar deleted() const { return mDeleted; }
  // The layout of the data file's compact file pointers.
  uchar wideptrs() const { return mWide; }
  int32_t changestamp() const { return mStamp; }

 private:
  tqslot() = default;
  crbtype* mRows = nullptr;
  uchar mDeleted = 0;
  uchar mWide = 1;
  int32_t mStamp = 0;
};

// A file class: its rows, library, file number. None can be made yet.
class tqclf {
 public:
  void addcrb(crbtype* row);
  int32_t fileno() const { return mFileno; }

 private:
  tqclf() = default;
  crbtype* mRows = nullptr;
  int32_t mFileno = 0;
};

// An index of a data file. None can be made yet.
class tqindex {
 public:
  // Fills the row's key for this index.
  void loadbuf(crbtype* row, uchar* key);

 private:
  tqindex() = default;
};

// The data manager's own hash values (the ones rows do not answer
// themselves); false when it has none, which is always the case before the
// data manager exists.
bool dmrGethashval(const locptype& loc, short n, fldval& out);
bool dmrPuthashval(const locptype& loc, short n, fldval& v);
// The data channel of a library, null when it has none.
tqchan* dmrGetappchan(tqappfile* lib);
